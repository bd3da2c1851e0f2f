// Saves a player can end up with: a damaged last page, another program's database under our name, values
// of the wrong kind, a disk that fills up while the game runs. None blocks the game, none is written into,
// and nothing kept in memory is lost once the disk has room again.

#include "support/FileBytes.h"
#include "support/TestEngine.h"

#include "foundation/SaveKeys.h"
#include "platform/core/Log.h"
#include "platform/save/PreferenceStore.h"
#include "platform/services/DesktopAnalytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace
{
// Runs SQL on the file through a connection of its own, as another program would.
void Exec(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The first row of a PRAGMA check on a copy of the bytes (the copy, so the check cannot touch them).
std::string Check(const std::vector<char>& bytes, const char* pragma, const fs::path& scratch)
{
    WriteBytes(scratch, bytes);
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    fs::remove(scratch);
    return result;
}

const char* const OUR_TABLES =
    "CREATE TABLE meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, int_value INTEGER, "
    "float_value REAL, text_value TEXT);"
    "INSERT INTO meta VALUES('format_version', 1);";

class SaveHardeningTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("starwreck-harden-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path File() const { return m_Dir / "save.sqlite"; }

    // A save of the game with enough keys for its index to span several pages.
    void WriteRealSave()
    {
        auto store = PreferenceStore::Open(File());
        for (int i = 0; i < 300; ++i)
            store->SetFloat(SaveKeys::ResourceStock(i), static_cast<float>(i));
        store->SetInt("COST_AREA_1_UNLOCKED_KEY", 1);
    }

    // Opening must set the damaged bytes aside exactly as they were, say so in one error line naming both
    // files, and start a fresh store that keeps what is written to it.
    void ExpectSetAsideUntouched(const std::vector<char>& damaged)
    {
        LogCapture log;
        auto store = PreferenceStore::Open(File());
        ASSERT_TRUE(store->RecoveredFromCorruptFile());
        EXPECT_EQ(ReadBytes(store->CorruptFileMovedTo()), damaged);
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(File().string()));
        EXPECT_THAT(errors[0], HasSubstr(store->CorruptFileMovedTo().string()));
        EXPECT_FALSE(store->HasKey("COST_AREA_1_UNLOCKED_KEY"));
        store->SetInt("after", 5);
        EXPECT_TRUE(store->Flush());
        store.reset();
        auto again = PreferenceStore::Open(File());
        EXPECT_FALSE(again->RecoveredFromCorruptFile());
        EXPECT_EQ(again->GetInt("after"), 5);
    }

    fs::path m_Dir;
};

// ---- B: a damaged page that quick_check misses ------------------------------------------------------

TEST_F(SaveHardeningTest, ALastPageOneByteShortIsSetAsideNotWrittenInto)
{
    // Whether the cut byte is one integrity_check can see depends on what the last page holds: the first save
    // of a few sizes whose last page is an index page will do.
    std::vector<char> bytes;
    for (int keys = 300; keys < 400 && bytes.empty(); keys += 7)
    {
        fs::remove(File());
        {
            auto store = PreferenceStore::Open(File());
            for (int i = 0; i < keys; ++i)
                store->SetFloat(SaveKeys::ResourceStock(i), static_cast<float>(i));
        }
        std::vector<char> candidate = ReadBytes(File());
        candidate.pop_back();
        if (Check(candidate, "PRAGMA quick_check;", m_Dir / "copy") == "ok" &&
            Check(candidate, "PRAGMA integrity_check;", m_Dir / "copy") != "ok")
            bytes = candidate;
    }
    ASSERT_FALSE(bytes.empty())
        << "no save whose cut last byte quick_check passes and integrity_check does not";
    WriteBytes(File(), bytes);
    ExpectSetAsideUntouched(bytes);
}

TEST_F(SaveHardeningTest, AFlippedBitInTheLastPageIsSetAsideNotWrittenInto)
{
    WriteRealSave();
    const std::vector<char> sound = ReadBytes(File());
    // The first bit, from the end, whose flip quick_check passes and integrity_check does not.
    std::vector<char> bytes;
    for (size_t back = 1; back <= 4096 && bytes.empty(); ++back)
    {
        std::vector<char> candidate = sound;
        candidate[candidate.size() - back] ^= 0x10;
        if (Check(candidate, "PRAGMA quick_check;", m_Dir / "copy") == "ok" &&
            Check(candidate, "PRAGMA integrity_check;", m_Dir / "copy") != "ok")
            bytes = candidate;
    }
    ASSERT_FALSE(bytes.empty()) << "no such bit in the last page";
    WriteBytes(File(), bytes);
    ExpectSetAsideUntouched(bytes);
}

// ---- C: another program's database with our names ----------------------------------------------------

TEST_F(SaveHardeningTest, ForeignTablesWithOurNamesButNoKeyAreSetAsideUntouched)
{
    // Used to end every launch with "cannot prepare writes ... ON CONFLICT clause does not match any PRIMARY
    // KEY", after switching the file to WAL.
    Exec(File(),
         "CREATE TABLE meta(name TEXT, value INTEGER);"
         "CREATE TABLE prefs(key TEXT, kind INTEGER, int_value INTEGER, float_value REAL, text_value TEXT);"
         "INSERT INTO meta VALUES('format_version', 1);"
         "INSERT INTO prefs VALUES('COST_AREA_1_UNLOCKED_KEY', 0, 1, NULL, NULL);");
    const std::vector<char> foreign = ReadBytes(File());
    ExpectSetAsideUntouched(foreign);
}

TEST_F(SaveHardeningTest, OurTablesWithATriggerOrAnIndexOfAnotherProgramAreNotOurs)
{
    const std::string extras[] = {
        "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;",
        "CREATE INDEX by_kind ON prefs(kind);",
        "CREATE VIEW everything AS SELECT * FROM prefs;",
    };
    for (const std::string& extra : extras)
    {
        SCOPED_TRACE(extra);
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        Exec(File(), OUR_TABLES + extra);
        ExpectSetAsideUntouched(ReadBytes(File()));
    }
}

TEST_F(SaveHardeningTest, ColumnsOfOtherTypesOrWithoutNotNullAreNotOurs)
{
    Exec(File(),
         "CREATE TABLE meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
         "CREATE TABLE prefs(key BLOB PRIMARY KEY, kind INTEGER, int_value INTEGER, float_value REAL, "
         "text_value TEXT);"
         "INSERT INTO meta VALUES('format_version', 1);");
    ExpectSetAsideUntouched(ReadBytes(File()));
}

TEST_F(SaveHardeningTest, OurOwnLayoutWrittenByAnotherProgramIsOurs)
{
    Exec(File(),
         std::string(OUR_TABLES) + "INSERT INTO prefs VALUES('COST_AREA_1_UNLOCKED_KEY', 0, 1, NULL, NULL);");
    LogCapture log;
    auto store = PreferenceStore::Open(File());
    EXPECT_FALSE(store->RecoveredFromCorruptFile());
    EXPECT_EQ(store->GetInt("COST_AREA_1_UNLOCKED_KEY"), 1);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// A header naming a file format that does not exist made SQLite answer "unsupported file format", which was
// not taken for damage: every launch ended with exit status 1 (found by the save fuzzer).
TEST_F(SaveHardeningTest, AHeaderOfAnUnknownFileFormatIsSetAside)
{
    WriteRealSave();
    std::vector<char> bytes = ReadBytes(File());
    bytes[44] = bytes[45] = bytes[46] = bytes[47] = 0x18; // schema format number 0x18181818
    WriteBytes(File(), bytes);
    ExpectSetAsideUntouched(bytes);
}

// A header naming a write format newer than SQLite's makes a sound file read-only once it is read: opened, it
// took every value, and every flush after failed (found by the save fuzzer).
TEST_F(SaveHardeningTest, AHeaderThatForbidsWritingIsSetAside)
{
    WriteRealSave();
    std::vector<char> bytes = ReadBytes(File());
    bytes[18] = 3; // the file format write version
    WriteBytes(File(), bytes);
    ExpectSetAsideUntouched(bytes);
}

// ---- J: values of the wrong kind ---------------------------------------------------------------------

TEST_F(SaveHardeningTest, WrongKindsNaNAndNegativeCountsReadAsTheDefaultWithOneWarningNamingTheKey)
{
    Exec(File(), std::string(OUR_TABLES) +
                     "INSERT INTO prefs VALUES('Player_IRON_KEY', 2, NULL, NULL, 'lots');"
                     "INSERT INTO prefs VALUES('Player_GOLD_KEY', 1, NULL, NULL, NULL);" // a NaN
                     "INSERT INTO prefs VALUES('UPGRADE_Speed_LEVEL', 0, -3, NULL, NULL);"
                     "INSERT INTO prefs VALUES('STASH_AREA_2_IRON_SPENT_KEY', 1, NULL, -4.5, NULL);"
                     "INSERT INTO prefs VALUES('RESOURCE_7_KEY', 1, NULL, 6.5, NULL);");
    auto store = PreferenceStore::Open(File());
    store->SetNonNegativeKeys(SaveKeys::IsNeverNegative);
    LogCapture log;
    EXPECT_EQ(store->GetFloat("Player_IRON_KEY", 0.0f), 0.0f);
    EXPECT_EQ(store->GetFloat("Player_GOLD_KEY", 0.0f), 0.0f);
    EXPECT_EQ(store->GetInt("UPGRADE_Speed_LEVEL", 0), 0);
    EXPECT_EQ(store->GetFloat("STASH_AREA_2_IRON_SPENT_KEY", 0.0f), 0.0f);
    EXPECT_EQ(store->GetFloat("RESOURCE_7_KEY", 10.0f), 6.5f) << "a sound value is read as ever";
    EXPECT_EQ(
        log.Texts(LogLevel::Warning),
        (std::vector<std::string>{
            "Preferences: Player_IRON_KEY holds a text where the game reads a number; using the default",
            "Preferences: Player_GOLD_KEY holds the number nan where the game reads a number of at least 0; "
            "using the default",
            "Preferences: UPGRADE_Speed_LEVEL holds the whole number -3 where the game reads a whole number "
            "of "
            "at least 0; using the default",
            "Preferences: STASH_AREA_2_IRON_SPENT_KEY holds the number -4.5 where the game reads a number of "
            "at least 0; using the default",
        }));
    // Once per key: the game reads some keys every frame.
    log.Clear();
    for (int i = 0; i < 10; ++i)
        store->GetFloat("Player_IRON_KEY", 0.0f);
    EXPECT_TRUE(log.Lines().empty());
    // Nothing is written until the game writes the key itself.
    EXPECT_EQ(store->PendingChanges(), 0u);
    EXPECT_EQ(store->GetString("Player_IRON_KEY"), "lots");
}

TEST_F(SaveHardeningTest, AKeyWithAControlCharacterIsEscapedInItsWarning)
{
    Exec(File(), std::string(OUR_TABLES) +
                     "INSERT INTO prefs VALUES('odd' || char(10) || 'key', 2, NULL, NULL, 'x');");
    auto store = PreferenceStore::Open(File());
    LogCapture log;
    EXPECT_EQ(store->GetInt("odd\nkey", 3), 3);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text,
              "Preferences: odd\\nkey holds a text where the game reads a whole number; using the default");
}

// ---- full disk ---------------------------------------------------------------------------------------

// Caps the size of every file this process writes (RLIMIT_FSIZE: root is held to it too, so the test runs
// as root in CI), with SIGXFSZ ignored so a write past the cap fails instead of ending the process.
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Old);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Old;
        limit.rlim_cur = bytes;
        m_Set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    void Lift()
    {
        if (!m_Set)
            return;
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
        m_Set = false;
    }
    bool IsSet() const { return m_Set; }

  private:
    rlimit m_Old{};
    void (*m_OldHandler)(int) = SIG_DFL;
    bool m_Set = false;
};

uintmax_t LargestFileIn(const fs::path& folder)
{
    uintmax_t largest = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        largest = std::max(largest, entry.file_size());
    return largest;
}

TEST_F(SaveHardeningTest, AFullDiskKeepsTheGameRunningSaysSoOnceAndLosesNothingOnceSpaceReturns)
{
    EngineServices services;
    services.Store = PreferenceStore::Open(File());
    TestEngine engine(std::move(services));
    PreferenceStore& store = engine.Get().Store();
    store.SetInt("COST_AREA_1_UNLOCKED_KEY", 1);
    ASSERT_TRUE(store.Flush());

    LogCapture log;
    FileSizeLimit limit(LargestFileIn(m_Dir)); // no file may grow any more
    ASSERT_TRUE(limit.IsSet());
    for (int i = 0; i < 200; ++i)
        store.SetString("STASH_AREA_" + std::to_string(i) + "_IRON_SPENT_KEY", std::string(500, 'x'));
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.FlushFailing());
    // Thirty seconds of play: six automatic flush points, each retried, each failing, none said again.
    engine.Frames(60 * 30);
    store.SetFloat("Player_IRON_KEY", 7.0f);
    engine.Frames(60 * 6);
    EXPECT_FALSE(store.Flush());
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "said once";
    EXPECT_THAT(errors[0], HasSubstr("Preferences: could not save 200 changes to " + File().string() + ": "));
    EXPECT_EQ(store.PendingChanges(), 201u) << "every change waits in memory";
    EXPECT_EQ(store.GetFloat("Player_IRON_KEY"), 7.0f);

    limit.Lift(); // space returns: the next flush point writes everything
    engine.Frames(60 * 6);
    EXPECT_FALSE(store.FlushFailing());
    EXPECT_EQ(store.PendingChanges(), 0u);
    EXPECT_EQ(log.CountContaining("Preferences: saved 201 changes to " + File().string()), 1);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);

    auto reopened = PreferenceStore::Open(m_Dir / "save.sqlite"); // a second connection, as the next launch
    EXPECT_FALSE(reopened->RecoveredFromCorruptFile());
    EXPECT_EQ(reopened->GetInt("COST_AREA_1_UNLOCKED_KEY"), 1);
    EXPECT_EQ(reopened->GetFloat("Player_IRON_KEY"), 7.0f);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(reopened->GetString("STASH_AREA_" + std::to_string(i) + "_IRON_SPENT_KEY"),
                  std::string(500, 'x'));
}

TEST_F(SaveHardeningTest, AFullDiskAtQuitKeepsTheLastFlushedSaveSound)
{
    {
        auto store = PreferenceStore::Open(File());
        store->SetInt("COST_AREA_1_UNLOCKED_KEY", 1);
        ASSERT_TRUE(store->Flush());
        FileSizeLimit limit(LargestFileIn(m_Dir));
        store->SetString("big", std::string(100000, 'y'));
        LogCapture log;
        store.reset(); // the flush at quit fails; the process goes on
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    }
    auto reopened = PreferenceStore::Open(File());
    EXPECT_FALSE(reopened->RecoveredFromCorruptFile());
    EXPECT_EQ(reopened->GetInt("COST_AREA_1_UNLOCKED_KEY"), 1);
    EXPECT_FALSE(reopened->HasKey("big"));
}

// The analytics queue names what SQLite said, once, not the "not an error" that its rollback leaves behind.
TEST_F(SaveHardeningTest, AFullDiskUnderTheAnalyticsQueueIsReportedWithSqlitesOwnError)
{
    DesktopAnalytics analytics(m_Dir / "analytics.sqlite");
    analytics.Initialize();
    analytics.SendDesignEvent("Game:Started");
    LogCapture log;
    FileSizeLimit limit(LargestFileIn(m_Dir));
    ASSERT_TRUE(limit.IsSet());
    for (int i = 0; i < 50; ++i)
        analytics.SendDesignEvent("Resource:Collected:" + std::string(200, 'x') + std::to_string(i));
    limit.Lift();
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "said once";
    EXPECT_THAT(errors[0],
                testing::AnyOf(testing::Eq("Analytics queue: cannot write an event: database or disk "
                                           "is full"),
                               testing::Eq("Analytics queue: cannot write an event: disk I/O error")));
}

// Standard error as the process writes it, while this lives: into a pipe, which no file size limit holds.
class StderrCapture
{
  public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_Saved = dup(2);
        if (pipe(m_Pipe) == 0)
        {
            fcntl(m_Pipe[0], F_SETFL, O_NONBLOCK);
            dup2(m_Pipe[1], 2);
        }
    }
    ~StderrCapture() { Stop(); }
    // Restores standard error and answers what was written (up to a pipe's buffer, plenty here).
    std::string Stop()
    {
        if (m_Saved < 0)
            return m_Text;
        std::fflush(stderr);
        dup2(m_Saved, 2);
        close(m_Saved);
        m_Saved = -1;
        close(m_Pipe[1]);
        char buffer[4096];
        for (ssize_t n; (n = read(m_Pipe[0], buffer, sizeof buffer)) > 0;)
            m_Text.append(buffer, static_cast<size_t>(n));
        close(m_Pipe[0]);
        return m_Text;
    }

  private:
    int m_Saved = -1;
    int m_Pipe[2] = {-1, -1};
    std::string m_Text;
};

// The log file that no longer fits says so once, in the game's words, and the console goes on.
TEST_F(SaveHardeningTest, ALogFileOnAFullDiskSaysSoOnceAndTheConsoleGoesOn)
{
    const fs::path file = m_Dir / "starwreck.log";
    ASSERT_TRUE(Log::AttachFile(file));
    Log::Warning("first line");
    LogCapture log;
    StderrCapture console;
    {
        FileSizeLimit limit(fs::file_size(file));
        ASSERT_TRUE(limit.IsSet());
        for (int i = 0; i < 200; ++i)
            Log::Warning("line {} {}", i, std::string(100, 'z'));
    }
    Log::Warning("after");
    Log::DetachFile();
    const std::string text = console.Stop();
    EXPECT_EQ(log.CountContaining("Cannot write the log file " + file.string()), 1);
    EXPECT_TRUE(log.Contains("after"));
    EXPECT_EQ(text.find("LOG ERROR"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("warning: line 199"), std::string::npos);
}
} // namespace
