#pragma once
// One run of the game, windowed or headless: the save and services under the save folder, the game's
// types and load-time hooks, the data assets and the scene, and the optional input script.

#include "app/Options.h"
#include "platform/input/InputScript.h"

#include <filesystem>
#include <memory>
#include <optional>

class Engine;

class GameSession
{
public:
    // Throws SceneLoadError (bad scene or asset data), InputScriptError (bad script) or std::runtime_error
    // (no save can be written).
    explicit GameSession(const GameOptions& options);
    ~GameSession();

    Engine& GetEngine() { return *m_Engine; }
    // Feeds the input script up to the end of this frame, then runs the frame.
    void Frame(float deltaTime);
    // The game time at which the input script has done everything; 0 without a script.
    double ScriptDuration() const { return m_Script ? m_Script->Duration() : 0.0; }
    // Logs where the astronaut stands, so a scripted run can be checked from outside.
    void LogPlayerPosition() const;
    // Saves and ends the run.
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
};
