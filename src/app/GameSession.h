#pragma once
// One run of the game, windowed or headless: the save and services under the save folder, the game's
// types and load-time hooks, the data assets and the scene, and the optional input script.

#include "app/Options.h"
#include "platform/audio/AudioService.h"
#include "platform/input/InputScript.h"
#include "platform/services/Haptics.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class AutoPlayer;
class DesktopAnalytics;
class Engine;
class InputRecorder;

class GameSession
{
  public:
    // Headless runs advance this much game time per frame.
    static constexpr double HEADLESS_FRAMES_PER_SECOND = 60.0;
    static constexpr double HEADLESS_FRAME_TIME = 1.0 / HEADLESS_FRAMES_PER_SECOND;
    static constexpr int DEFAULT_HEADLESS_FRAMES = 600;
    // A scripted run goes on a little after the last action, so whatever it set in motion can settle.
    static constexpr double SCRIPT_SETTLE_SECONDS = 2.0;
    // How many frames a headless run lasts: --frames, else until the script ends (and settles), else 600.
    // A script may run for more frames than an int holds.
    static uint64_t HeadlessFrameCount(std::optional<int> frames, double scriptDuration);

    // Throws SceneLoadError (bad scene or asset data), InputScriptError (bad script, or a recording that
    // cannot be written), OptionError (a replay whose seed or scene the command line contradicts, a
    // recording onto the save or the script) or std::runtime_error (no save can be written). Without an
    // audio service the run is silent and records what it played.
    // A host with a vibration motor of its own (the browser's) hands it in; else the desktop stand-in.
    explicit GameSession(const GameOptions& options, std::unique_ptr<IAudioService> audio = nullptr,
                         std::unique_ptr<IHaptics> haptics = nullptr);
    ~GameSession();

    Engine& GetEngine() { return *m_Engine; }
    // Feeds the input script up to the end of this frame (or lets the bot act), then runs the frame.
    void Frame(double deltaTime);
    // The game time at which the input script has done everything; 0 without a script.
    double ScriptDuration() const { return m_Script ? m_Script->Duration() : 0.0; }
    // A --bot run has reached the goal of --until.
    bool BotFinished() const;
    // A --replay run: it ends with the frame its recording ended with.
    bool PlaysRecording() const { return m_PlaysRecording; }
    // The game clock has reached the end of the script (the last action, or the recorded end).
    bool ScriptEnded() const;
    // Logs where the astronaut stands, so a scripted run can be checked from outside.
    void LogPlayerPosition() const;
    // One line naming a hash of every saved key and value (in key order) and of the astronaut's pose
    // (position and rotation to 1e-4), and the pose itself: equal lines mean the same game.
    std::string Digest() const;
    // Saves and ends the run: logs the bot's summary (and writes --bot-summary), closes a recording with the
    // time of the last frame, prints the digest with
    // --print-digest, writes the analytics queue with --export-analytics. Throws std::runtime_error, one
    // line naming the file, when the analytics or the recording could not be written.
    void Quit();

    static constexpr const char* ORGANISATION = "Starwreck";
    static constexpr const char* APPLICATION = "Starwreck";
    // The desktop preference folder, worked out as SDL does on Linux ($XDG_DATA_HOME, else
    // ~/.local/share, then organisation/application), so the headless runner needs no SDL; made if
    // missing. Without either variable: ./save.
    static std::filesystem::path DefaultSaveDir();
    static std::filesystem::path AssetDir();

  private:
    std::unique_ptr<Engine> m_Engine;
    std::optional<InputScript> m_Script;
    std::unique_ptr<InputRecorder> m_Recorder;
    std::unique_ptr<AutoPlayer> m_Bot;
    bool m_PlaysRecording = false;
    bool m_PrintDigest = false;
    DesktopAnalytics* m_Analytics = nullptr; // owned by the engine
    std::filesystem::path m_ExportAnalytics;
};
