/*
 * Sets up, steps and ends one run of the game. The constructor first settles the save folder, the
 * script and the options, since those checks can refuse the run, and only then touches the save,
 * builds the engine and loads the scene. After that the host calls Frame again and again: script
 * and bot act on the input, the recorder notes it, and the engine runs the frame, in that order.
 * Quit closes the run's outputs while the engine is still alive, because the digest and the
 * analytics are read through it. Engine, bot and recording share one seed, so a replay can start
 * from the same state.
 */
#include "app/GameSession.h"

#include "app/bot/AutoPlayer.h"
#include "foundation/SaveKeys.h"
#include "game/GameTypes.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetLibrary.h"
#include "platform/input/InputRecorder.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopNotifications.h"
#include "player/Player.h"
#include "services/StartupHooks.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

namespace
{
// These files live in the save folder, and CheckRecordTarget compares against their names. A
// further file kept there has to be added to that test too, or a recording could replace it.
constexpr const char* SAVE_FILE = "save.sqlite";
constexpr const char* ANALYTICS_FILE = "analytics.sqlite";
constexpr const char* NOTIFICATIONS_FILE = "notifications.sqlite";
constexpr const char* LOG_FILE = "starwreck.log";

// --fresh never destroys progress: the old save moves aside, with its journal files.
void SetSaveAside(const fs::path& save)
{
    // An empty path means there is no kept file to name, so nothing is logged.
    const fs::path movedTo = PreferenceStore::SetAside(save, "before-fresh");
    if (!movedTo.empty())
        Log::Warning("Starting fresh: the old save was kept as {}", movedTo.string());
}

void PrepareSaveDir(const fs::path& dir)
{
    // The error is not looked at here, because the folder may exist already. What counts is the
    // test below: a folder must be there afterwards, whoever made it.
    std::error_code error;
    fs::create_directories(dir, error);
    if (!fs::is_directory(dir, error))
        throw std::runtime_error("cannot create the save folder " + dir.string());
}

// Audio and Haptics stay unset here; the constructor fills them in before the engine takes the
// whole bundle.
EngineServices MakeServices(const fs::path& dir)
{
    EngineServices services;
    services.Store = PreferenceStore::OpenOrKeepInMemory(dir / SAVE_FILE);
    // Set straight after opening, before the engine or any game code gets to use the store.
    services.Store->SetNonNegativeKeys(SaveKeys::IsNeverNegative);
    if (services.Store->RecoveredFromCorruptFile())
        Log::Warning("Your save could not be read. It was kept as {} and a new game starts.",
                     services.Store->CorruptFileMovedTo().string());
    services.Analytics = std::make_unique<DesktopAnalytics>(dir / ANALYTICS_FILE);
    services.Notifications = std::make_unique<DesktopNotifications>(dir / NOTIFICATIONS_FILE);
    return services;
}

uint32_t ChooseSeed(const GameOptions& options)
{
    // The mask keeps a drawn seed within 0 to 2147483647, the range --seed accepts, so the logged
    // number can be typed back in. It applies to the drawn value only; a given seed is used as it
    // is.
    return options.Seed ? *options.Seed : std::random_device{}() & 0x7fffffffu;
}

fs::path SceneFile(const GameOptions& options, const fs::path& assets)
{
    return options.Scene.empty() ? assets / "scenes" / "level.json" : options.Scene;
}

// Whether two paths name one file, also when it does not exist yet.
bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // Asks the file system, which sees through links but needs existing files. For a file not made
    // yet this is false, and the comparison of spelled-out paths below decides.
    if (fs::equivalent(a, b, error))
        return true;
    // Resolves the part of the path that exists and tidies the rest, so that for a new file
    // "a.txt" and "./a.txt" come out equal.
    const fs::path fullA = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path fullB = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && fullA == fullB;
}

// A recording names its scene relative to the assets folder when it lies inside, so it replays from
// another checkout too.
std::string RecordedScenePath(const fs::path& scene, const fs::path& assets)
{
    std::error_code error;
    const fs::path full = fs::weakly_canonical(fs::absolute(scene, error), error);
    const fs::path relative = full.lexically_relative(fs::weakly_canonical(assets, error));
    // With assets in /g/assets, the scene /g/assets/scenes/level.json becomes "scenes/level.json",
    // while /g/other/x.json would become "../other/x.json" and is stored by its full path instead.
    // TakeRecordedSession reverses this by joining a relative path to the assets folder.
    if (!relative.empty() && *relative.begin() != ".." && relative.is_relative())
        return relative.generic_string();
    return full.string();
}

// The seed and scene of a --replay come from its session line; the command line may repeat them, not
// contradict them.
void TakeRecordedSession(const InputScript& script, const fs::path& file, const fs::path& assets,
                         GameOptions& options)
{
    const std::optional<SessionHeader>& header = script.Header();
    if (!header)
        throw OptionError(fmt::format("{} is no recording (it has no 'session' line); play it with --input",
                                      file.string()));
    // Only a differing seed is refused; repeating the recorded one is fine. Without this check the
    // replay would run on other random numbers than the recording did.
    if (header->Seed && options.Seed && *options.Seed != *header->Seed)
        throw OptionError(
            fmt::format("--seed {} conflicts with the recording {}, made with seed {}; leave --seed "
                        "out to replay it",
                        *options.Seed, file.string(), *header->Seed));
    if (!header->Seed && !options.Seed)
        throw OptionError(
            fmt::format("the recording {} names no seed; give one with --seed N", file.string()));
    // From here on the recorded seed counts as given, so ChooseSeed draws none. If only the
    // command line named one, it stays.
    if (header->Seed)
        options.Seed = header->Seed;
    // A recording without a scene leaves the choice to --scene or, failing that, to the shipped
    // level.
    if (!header->Scene)
        return;
    const fs::path recorded =
        fs::path(*header->Scene).is_absolute() ? fs::path(*header->Scene) : assets / *header->Scene;
    if (!options.Scene.empty() && !SameFile(options.Scene, recorded))
        throw OptionError(
            fmt::format("--scene {} conflicts with the recording {}, made in {}; leave --scene out "
                        "to replay it",
                        options.Scene.string(), file.string(), *header->Scene));
    options.Scene = recorded;
}

// A recording never replaces the game's own files, nor a file this run reads or writes otherwise.
void CheckRecordTarget(const GameOptions& run, const fs::path& saveDir, const fs::path& assets)
{
    const fs::path& file = run.RecordFile;
    std::error_code error;
    if (fs::is_directory(file, error))
        throw OptionError(fmt::format("--record needs a file, and {} is a folder", file.string()));
    const std::string name = file.filename().string();
    // The databases are matched by prefix, so that companions such as save.sqlite-wal are covered
    // as well; the log has a single exact name. The same names are allowed in any other folder,
    // which the next test sees to.
    const bool gameFile = name == LOG_FILE || name.rfind(SAVE_FILE, 0) == 0 ||
                          name.rfind(ANALYTICS_FILE, 0) == 0 || name.rfind(NOTIFICATIONS_FILE, 0) == 0;
    if (gameFile && SameFile(fs::absolute(file, error).parent_path(), saveDir))
        throw OptionError(fmt::format("--record {} would overwrite the game's own {}; record to another file",
                                      file.string(), name));
    // The run's options already hold the scene taken from a replay, so that scene is protected
    // too, as is the shipped level when none was named. Options left out are empty paths and are
    // skipped in the loop.
    const std::pair<fs::path, const char*> others[] = {{run.InputFile, "the script being played"},
                                                       {run.ReplayFile, "the script being played"},
                                                       {SceneFile(run, assets), "the scene"},
                                                       {run.ExportAnalytics, "the analytics export"},
                                                       {run.Screenshot, "the screenshot"}};
    for (const auto& [other, what] : others)
        if (!other.empty() && SameFile(file, other))
            throw OptionError(fmt::format("--record {} is {}; record to another file", file.string(), what));
}

BotOptions BotOptionsOf(const GameOptions& options, uint32_t seed)
{
    BotOptions bot;
    // Every other text means Level2. ParseOptions lets only tutorial, level2 and end through, so a
    // new goal needs a change in both places.
    bot.Goal = options.BotUntil == "tutorial" ? BotOptions::Until::Tutorial
               : options.BotUntil == "end"    ? BotOptions::Until::End
                                              : BotOptions::Until::Level2;
    bot.SummaryFile = options.BotSummary;
    bot.Seed = seed;
    return bot;
}

uint64_t Fnv1a(std::string_view text)
{
    uint64_t hash = 14695981039346656037ull;
    // The cast keeps bytes above 127 positive; a signed char would spread its sign into the upper
    // bits and make the hash depend on the platform.
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// A saved value as text that tells the kinds apart and reads back bit for bit.
std::string ValueText(const PreferenceStore::StoredValue& value)
{
    // The kind is written in front, so an int 1 and a float 1 give different text and therefore
    // different digests.
    if (const int* i = std::get_if<int>(&value))
        return fmt::format("int {}", *i);
    if (const float* f = std::get_if<float>(&value))
        return fmt::format("float {}", *f);
    const std::string& text = std::get<std::string>(value);
    // The length in front keeps a string that contains line breaks or "=" from reading like
    // further entries.
    return fmt::format("string {}:{}", text.size(), text);
}

// Rounded to 1e-4 through an integer, so that -0.00001 and 0 read the same.
std::string Rounded(float value)
{
    // For -0.00001 the product is -0.1, which rounds to the integer 0 and prints as 0.0000;
    // formatting the float directly would give -0.0000. Likewise 1.23456 becomes 12346 and prints
    // as 1.2346.
    return fmt::format("{:.4f}", static_cast<double>(std::llround(static_cast<double>(value) * 1e4)) / 1e4);
}
} // namespace

fs::path GameSession::DefaultSaveDir()
{
    fs::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"))
        base = data;
    else if (const char* home = std::getenv("HOME"))
        base = fs::path(home) / ".local" / "share";
    else
        return fs::current_path() / "save";
    fs::path dir = base / ORGANISATION / APPLICATION;
    std::error_code error;
    // A failure is passed over here, since the constructor checks the save folder again in
    // PrepareSaveDir and throws there.
    fs::create_directories(dir, error);
    return dir;
}

fs::path GameSession::AssetDir()
{
    // The environment is asked first, so another set of assets can be tried without a rebuild.
    if (const char* overridden = std::getenv("STARWRECK_ASSETS"))
        return overridden;
    return STARWRECK_ASSET_DIR;
}

GameSession::GameSession(const GameOptions& options, std::unique_ptr<IAudioService> audio,
                         std::unique_ptr<IHaptics> haptics)
{
    const fs::path dir = options.SaveDir.empty() ? DefaultSaveDir() : options.SaveDir;
    PrepareSaveDir(dir);
    // Attached this early so that the warnings further down, such as the one about a save set
    // aside, reach the file too. A missing log does not stop the run.
    if (!Log::AttachFile(dir / LOG_FILE))
        Log::Warning("Cannot write the log file {}; logging to the console only", (dir / LOG_FILE).string());
    const fs::path assets = AssetDir();
    // A working copy, because a replay fills in its seed and scene. Code below that needs either
    // must read run, not options.
    GameOptions run = options;
    if (!options.ReplayFile.empty())
    {
        m_Script = InputScript::Load(options.ReplayFile);
        TakeRecordedSession(*m_Script, options.ReplayFile, assets, run);
        m_PlaysRecording = true;
    }
    else if (!options.InputFile.empty())
        m_Script = InputScript::Load(options.InputFile);
    // Comes after the replay has settled the scene and before the save is moved, so a refused
    // command line leaves the save where it was.
    if (!options.RecordFile.empty())
        CheckRecordTarget(run, dir, assets);
    // Must happen before MakeServices opens the store, which would otherwise load the old save.
    if (options.Fresh)
        SetSaveAside(dir / SAVE_FILE);

    // The game's types are registered before any data or scene is loaded.
    RegisterGameTypes();
    const uint32_t seed = ChooseSeed(run);
    EngineServices services = MakeServices(dir);
    services.Audio = std::move(audio);
    services.Haptics = std::move(haptics);
    // The cast holds because MakeServices puts a DesktopAnalytics there. The pointer is taken
    // before services is moved into the engine; the object itself stays where it is, but the
    // pointer is good only as long as the engine lives.
    m_Analytics = static_cast<DesktopAnalytics*>(services.Analytics.get());
    m_ExportAnalytics = options.ExportAnalytics;
    m_PrintDigest = options.PrintDigest;
    m_Engine = std::make_unique<Engine>(std::move(services), seed);
    // Added before LoadScene, so that the hooks are in place for the first scene as well.
    AddGameLoadHooks(*m_Engine);
    m_Engine->Assets().LoadDirectory(assets / "data");
    m_Engine->LoadScene(SceneFile(run, assets));
    // The bot is built on the loaded scene and gets the seed actually in use, drawn or given.
    if (options.Bot)
        m_Bot = std::make_unique<AutoPlayer>(*m_Engine, BotOptionsOf(options, seed));
    if (!run.Seed)
        Log::Debug("Random seed {} (pass --seed {} to repeat this run)", seed, seed);
    // Opened only now: a run that cannot start leaves an earlier recording of that name alone.
    if (!options.RecordFile.empty())
        m_Recorder = std::make_unique<InputRecorder>(
            options.RecordFile, SessionHeader{seed, RecordedScenePath(SceneFile(run, assets), assets)});
}

GameSession::~GameSession()
{
    // Engine first, log second: whatever is logged while the engine shuts down can still reach the
    // file. Left to member destruction, the engine would go only after the log was detached.
    // m_Analytics dangles from here on.
    m_Engine.reset();
    Log::DetachFile();
}

uint64_t GameSession::HeadlessFrameCount(std::optional<int> frames, double scriptDuration)
{
    // A given count wins over the script, even when it is 0. A script lasting 0 s is treated like
    // no script and gets the default. A script of 0.51 s gives 2.51 * 60 = 150.6, so 151 frames.
    if (frames)
        return static_cast<uint64_t>(*frames);
    // At most 10^9 s (InputScript), so the count fits with room to spare. Counted in frames, not divided by
    // the inexact 1/60, so that 10 s are 600 frames and not 601.
    if (scriptDuration > 0.0)
        return static_cast<uint64_t>(
            std::ceil((scriptDuration + SCRIPT_SETTLE_SECONDS) * HEADLESS_FRAMES_PER_SECOND - 1e-6));
    return DEFAULT_HEADLESS_FRAMES;
}

void GameSession::Frame(double deltaTime)
{
    // Session time, not game time: a player's pause stops the game clock but not the script.
    const double frameEnd = m_Engine->SessionTime() + deltaTime;
    // Script and bot act before the recorder looks, so their input is recorded just as a player's
    // is.
    if (m_Script)
        m_Script->Feed(frameEnd, m_Engine->GetInput());
    if (m_Bot)
    {
        m_Bot->Feed();
        // At its goal the bot lets go and reports; a window stays open for the player.
        if (m_Bot->Finished() && !m_Bot->Reported())
            m_Bot->Finish();
    }
    // A paused engine drops the frame's input and keeps its clock: none of it reaches the game.
    if (m_Recorder && !m_Engine->IsPaused())
        m_Recorder->Record(frameEnd, m_Engine->GetInput());
    // Last, so that this frame already sees the input gathered above.
    m_Engine->Frame(deltaTime);
}

bool GameSession::BotFinished() const
{
    return m_Bot && m_Bot->Finished();
}

bool GameSession::ScriptEnded() const
{
    // The recorded end is the clock's own value, read back exactly; the margin only absorbs hand-written
    // times.
    return !m_Script || m_Engine->SessionTime() + 1e-6 >= m_Script->Duration();
}

void GameSession::LogPlayerPosition() const
{
    // Without an active player there is nothing to report, and the run goes on. The time logged
    // below is the game clock, which a pause stops, unlike the session time used for scripts.
    const Player* player = m_Engine->GetScene().FindFirstActive<Player>();
    if (!player)
        return;
    const glm::vec3 p = player->Node().Position();
    Log::Debug("Player position ({:.2f}, {:.2f}, {:.2f}) after {:.2f} s", p.x, p.y, p.z,
               m_Engine->Clock().Time());
}

std::string GameSession::Digest() const
{
    std::string state;
    const std::vector<std::pair<std::string, PreferenceStore::StoredValue>> entries =
        m_Engine->Store().SortedEntries();
    // Key and value both carry their length or kind: a key "ore" with int 5 adds "3:ore=int 5" and
    // a line break. Saved floats go in unrounded, so the smallest difference changes the hash.
    for (const auto& [key, value] : entries)
        state += fmt::format("{}:{}={}\n", key.size(), key, ValueText(value));
    std::string pose = "no player";
    if (const Player* player = m_Engine->GetScene().FindFirstActive<Player>())
    {
        const glm::vec3 p = player->Node().Position();
        const glm::quat q = player->Node().Rotation();
        pose =
            fmt::format("player at ({}, {}, {}) rotation wxyz ({}, {}, {}, {})", Rounded(p.x), Rounded(p.y),
                        Rounded(p.z), Rounded(q.w), Rounded(q.x), Rounded(q.y), Rounded(q.z));
    }
    // The pose is hashed in its rounded form, the same text that is printed, so differences that
    // vanish in rounding do not count.
    state += pose;
    return fmt::format("Digest {:016x}: {} saved keys, {}", Fnv1a(state), entries.size(), pose);
}

void GameSession::Quit()
{
    // Frame may have called Finish already when the goal was reached, so it has to bear a second
    // call.
    if (m_Bot)
        m_Bot->Finish();
    // Comes before the digest, so that anything the engine still saves on quitting is part of the
    // hash.
    m_Engine->Quit();
    if (m_Recorder)
        m_Recorder->Finish(m_Engine->SessionTime());
    if (m_PrintDigest)
    {
        std::printf("%s\n", Digest().c_str());
        // Flushed at once, so the line is out even if the export or the throw below ends the run.
        std::fflush(stdout);
    }
    if (!m_ExportAnalytics.empty())
    {
        const size_t count = m_Analytics->Export(m_ExportAnalytics);
        Log::Debug("Exported {} analytics events to {}", count, m_ExportAnalytics.string());
    }
    // Reported last, so a broken recording costs neither the digest nor the analytics export.
    if (m_Recorder && !m_Recorder->Failure().empty())
        throw std::runtime_error(fmt::format("{}: {}; the recording ends before the run did",
                                             m_Recorder->File().string(), m_Recorder->Failure()));
}
