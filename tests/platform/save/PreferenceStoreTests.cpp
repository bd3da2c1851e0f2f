/*
 * Exercises a key-value store kept in a SQLite file: what it holds in memory, what reaches the
 * disk and when, and what happens to a file it cannot use. Most tests write through one store, let
 * it flush or be destroyed, and read back through a second store on the same path, a raw SQLite
 * connection or the file's bytes. The damaged-file tests plant a bad file first, then check that
 * it was moved away whole and that the fresh store in its place works. Destroying a store writes
 * its pending changes, so the order in which stores are released matters throughout.
 */
#include "platform/core/Log.h"
#include "platform/save/PreferenceStore.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <regex>

namespace fs = std::filesystem;

namespace
{
// The fixed seed gives the same bytes on every run, so a failure can be repeated. A shorter result
// is a prefix of a longer one, so it is the size that tells two results apart.
std::vector<char> GarbageBytes(size_t count)
{
    std::mt19937 random(1234);
    std::vector<char> bytes(count);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// A second connection, as another process would see the file.
void ExecOn(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before SQLite's buffer is freed; the pointer stays null when the
    // statement succeeds.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // Checked last so that a failing statement still releases the message and the connection. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Gives the first column of every row as committed to the file, which leaves out what a store
// still holds pending. A file that cannot be opened or a query that does not compile gives no
// rows. The first column must not be NULL, as it is copied straight into a string.
std::vector<std::string> StoredOnDisk(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    // Runs on both paths, since SQLite can hand back a handle even when opening fails. The
    // statement is finalized first because an unfinished one keeps the connection from closing.
    sqlite3_close(db);
    return rows;
}

class PreferenceStoreTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The random suffix keeps test runs on the same machine out of each other's folders.
        m_Dir = fs::temp_directory_path() / ("starwreck-prefs-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path File() const { return m_Dir / "prefs.sqlite"; }
    // Each call makes a separate store on the same path, so a test that checks the disk must flush
    // or release the earlier one first.
    std::unique_ptr<PreferenceStore> Open() const { return PreferenceStore::Open(File()); }

    fs::path m_Dir;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopenAfterFlush)
{
    // The length is given because a plain literal would end at the nul: 3 bytes instead of 10.
    const std::string binary("nul\0inside", 10);
    {
        auto store = Open();
        store->SetInt("coins", -42);
        store->SetFloat("volume", 0.75f);
        store->SetString("pilot", "Ren\xC3\xA9");
        store->SetString("blob", binary);
        store->SetString("empty", "");
        EXPECT_EQ(store->PendingChanges(), 5u);
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(store->PendingChanges(), 0u);
    }
    auto store = Open();
    EXPECT_FALSE(store->RecoveredFromCorruptFile());
    EXPECT_EQ(store->File(), File());
    EXPECT_EQ(store->GetInt("coins"), -42);
    EXPECT_EQ(store->GetFloat("volume"), 0.75f);
    EXPECT_EQ(store->GetString("pilot"), "Ren\xC3\xA9");
    EXPECT_EQ(store->GetString("blob"), binary);
    EXPECT_TRUE(store->HasKey("empty"));
    // The default differs from the stored value, so this tells a stored empty string from a
    // missing key.
    EXPECT_EQ(store->GetString("empty", "unset"), "");
}

// SQLite keeps -0.0 as 0.0; nothing in the game depends on the sign of a zero.
TEST_F(PreferenceStoreTest, FloatsSurviveBitForBit)
{
    const float values[] = {1.0f / 3.0f,
                            -1e-20f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    {
        auto store = Open();
        for (size_t i = 0; i < std::size(values); ++i)
            store->SetFloat("f" + std::to_string(i), values[i]);
        // SQLite turns a NaN into NULL, so the store has to bring it back as NaN on reading. Only
        // its being a NaN is checked below, not its bits.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    auto store = Open();
    // A float fits exactly in SQLite's 8-byte REAL, so the bits must match, down to the smallest
    // denormal.
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(values[i]))
            << "value " << values[i];
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
}

TEST_F(PreferenceStoreTest, DestructorFlushesPendingChanges)
{
    // The temporary store is destroyed at the end of the statement, and that is what writes the
    // value before the next line opens the file again.
    Open()->SetInt("level", 7);
    EXPECT_EQ(Open()->GetInt("level"), 7);
}

TEST_F(PreferenceStoreTest, WritesReachTheFileOnlyAtFlush)
{
    auto store = Open();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    store->SetInt("a", 2);
    store->SetInt("b", 3);

    const std::string query = "SELECT key || '=' || int_value FROM prefs ORDER BY key;";
    // Both changes, the rewritten "a" and the new "b", are still only in memory, so another
    // connection sees the state of the last flush.
    EXPECT_EQ(StoredOnDisk(File(), query), std::vector<std::string>{"a=1"});
    EXPECT_EQ(store->PendingChanges(), 2u);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(StoredOnDisk(File(), query), (std::vector<std::string>{"a=2", "b=3"}));
}

TEST_F(PreferenceStoreTest, RewritingAKeyLeavesOnePendingChange)
{
    auto store = PreferenceStore::InMemory();
    for (int i = 0; i < 10; ++i)
        store->SetFloat("speed", static_cast<float>(i));
    // Pending changes are counted by key, not by write: ten writes to "speed" leave one, holding
    // the last value, 9.
    EXPECT_EQ(store->PendingChanges(), 1u);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->PendingChanges(), 0u);
    EXPECT_EQ(store->GetFloat("speed"), 9.0f);
    EXPECT_TRUE(store->File().empty());
}

// The numeric values, 0 to 2, become part of the keys and failure messages in the test below.
enum class Kind
{
    Int,
    Float,
    String
};

// Each kind writes its own form of 5, so a store that quietly converted between kinds would be
// caught by ReadsAs.
void SetAs(PreferenceStore& store, Kind kind, const std::string& key)
{
    switch (kind)
    {
    case Kind::Int:
        store.SetInt(key, 5);
        break;
    case Kind::Float:
        store.SetFloat(key, 5.0f);
        break;
    case Kind::String:
        store.SetString(key, "5");
        break;
    }
}

// Whether a read of `kind` found the stored value rather than the default.
bool ReadsAs(const PreferenceStore& store, Kind kind, const std::string& key)
{
    // Each default differs from 5, so a key missing or held as another kind gives false.
    switch (kind)
    {
    case Kind::Int:
        return store.GetInt(key, -1) == 5;
    case Kind::Float:
        return store.GetFloat(key, -1.0f) == 5.0f;
    case Kind::String:
        return store.GetString(key, "default") == "5";
    }
    // Reached only if kind holds none of the listed values.
    return false;
}

TEST_F(PreferenceStoreTest, KindsAreStrictAndTheLastWriteDecides)
{
    const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
    for (Kind first : kinds)
        for (Kind second : kinds)
        {
            // Covers all nine ordered pairs, the same kind twice included. Int followed by String,
            // for example, uses the key "k02".
            const std::string key = "k" + std::to_string(int(first)) + std::to_string(int(second));
            auto store = Open();
            SetAs(*store, first, key);
            SetAs(*store, second, key);
            // Closes the store, which writes the pending change, so the reads below come from the
            // file and not from memory.
            store.reset();
            store = Open();
            for (Kind read : kinds)
                EXPECT_EQ(ReadsAs(*store, read, key), read == second) << key << " read as " << int(read);
        }
}

TEST_F(PreferenceStoreTest, MissingKeysAnswerTheDefault)
{
    auto store = PreferenceStore::InMemory();
    EXPECT_FALSE(store->HasKey("nothing"));
    EXPECT_EQ(store->GetInt("nothing"), 0);
    EXPECT_EQ(store->GetInt("nothing", 9), 9);
    EXPECT_EQ(store->GetFloat("nothing", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("nothing", "x"), "x");
    // Asking for a missing key must not create it.
    EXPECT_EQ(store->PendingChanges(), 0u);
}

TEST_F(PreferenceStoreTest, RefusesStringsLongerThanTheLimit)
{
    auto store = Open();
    LogCapture log;
    ASSERT_TRUE(store->SetString("save", "old"));
    ASSERT_TRUE(store->Flush());

    // Exactly the limit is accepted; one byte more, on the next line, is refused.
    EXPECT_TRUE(store->SetString("limit", std::string(PreferenceStore::MAX_STRING_BYTES, 'x')));
    EXPECT_FALSE(store->SetString("save", std::string(PreferenceStore::MAX_STRING_BYTES + 1, 'x')));
    EXPECT_EQ(store->GetString("save"), "old");
    // Only "limit" is pending: "save" was flushed earlier, and its refused replacement left no
    // trace.
    EXPECT_EQ(store->PendingChanges(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    store.reset();
    EXPECT_EQ(Open()->GetString("limit").size(), PreferenceStore::MAX_STRING_BYTES);
}

TEST_F(PreferenceStoreTest, ManyKeysFlushTogether)
{
    constexpr int KEY_COUNT = 1000;
    {
        auto store = Open();
        // Values run from 0 to 2997, so the default of -1 used when reading back cannot pass for a
        // stored one.
        for (int i = 0; i < KEY_COUNT; ++i)
            store->SetInt("key" + std::to_string(i), i * 3);
        ASSERT_TRUE(store->Flush());
    }
    auto store = Open();
    for (int i = 0; i < KEY_COUNT; ++i)
        ASSERT_EQ(store->GetInt("key" + std::to_string(i), -1), i * 3) << i;
}

TEST_F(PreferenceStoreTest, FailedFlushKeepsChangesForALaterRetry)
{
    auto store = Open();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    store->SetInt("a", 2);
    store->SetString("b", "two");
    // Takes the table away behind the open store's back, so its next write fails while the file
    // itself stays sound.
    ExecOn(File(), "ALTER TABLE prefs RENAME TO lost;");

    LogCapture log;
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // Both changes must still be pending, or the retry below would have nothing to write.
    EXPECT_EQ(store->PendingChanges(), 2u);

    // With the table back, the same store must succeed without being reopened.
    ExecOn(File(), "ALTER TABLE lost RENAME TO prefs;");
    EXPECT_TRUE(store->Flush());
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("a"), 2);
    EXPECT_EQ(store->GetString("b"), "two");
}

TEST_F(PreferenceStoreTest, FolderThatCannotBeWrittenThrows)
{
    // An ordinary file stands where the folder should be, so the folder cannot be made whatever
    // rights the test runs with.
    WriteBytes(m_Dir / "not-a-folder", {'x'});
    EXPECT_THROW(PreferenceStore::Open(m_Dir / "not-a-folder" / "prefs.sqlite"), std::runtime_error);
}

TEST_F(PreferenceStoreTest, CreatesAMissingFolder)
{
    // Two levels are missing, so the store has to create the whole chain of folders.
    const fs::path file = m_Dir / "saves" / "slot1" / "prefs.sqlite";
    PreferenceStore::Open(file)->SetInt("x", 1);
    EXPECT_EQ(PreferenceStore::Open(file)->GetInt("x"), 1);
}

// The damaged file must be kept byte for byte, the fresh store must work, and one error line names both
// paths.
void ExpectSetAside(const PreferenceStore& store, const fs::path& file, const std::vector<char>& damaged,
                    const LogCapture& log)
{
    // Stops here when nothing was set aside, as the checks below need the path of the moved file.
    ASSERT_TRUE(store.RecoveredFromCorruptFile());
    const fs::path movedTo = store.CorruptFileMovedTo();
    // The whole name must match: the original file name, ".corrupt-", eight digits, a dash and six
    // digits.
    EXPECT_TRUE(
        std::regex_match(movedTo.filename().string(), std::regex(R"(prefs\.sqlite\.corrupt-\d{8}-\d{6})")))
        << movedTo;
    EXPECT_EQ(movedTo.parent_path(), file.parent_path());
    EXPECT_EQ(ReadBytes(movedTo), damaged);
    const auto errors = log.Texts(LogLevel::Error);
    // An ASSERT because the next lines read errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(movedTo.string()), std::string::npos) << errors[0];
    EXPECT_FALSE(store.HasKey("coins"));
}

// Release any store on this path before calling. The first line writes through a temporary store's
// destructor; the second open must then accept the replacement as a good file, not set it aside
// again.
void ExpectFreshStorePersists(const fs::path& file)
{
    PreferenceStore::Open(file)->SetInt("after", 11);
    auto reopened = PreferenceStore::Open(file);
    EXPECT_FALSE(reopened->RecoveredFromCorruptFile());
    EXPECT_EQ(reopened->GetInt("after"), 11);
}

TEST_F(PreferenceStoreTest, GarbageFileIsSetAsideAndAFreshStoreCreated)
{
    const std::vector<char> garbage = GarbageBytes(8192);
    WriteBytes(File(), garbage);
    LogCapture log;
    auto store = Open();
    ExpectSetAside(*store, File(), garbage, log);
    store.reset();
    ExpectFreshStorePersists(File());
}

TEST_F(PreferenceStoreTest, LogFilesOfADamagedFileGoWithIt)
{
    // SQLite keeps its write-ahead log beside the database under this name. Left behind, the old
    // log would sit next to the fresh file as if it belonged to it.
    const fs::path wal = File().string() + "-wal";
    const std::vector<char> garbage = GarbageBytes(4096);
    const std::vector<char> staleLog = GarbageBytes(777);
    WriteBytes(File(), garbage);
    WriteBytes(wal, staleLog);
    LogCapture log;
    auto store = Open();
    ExpectSetAside(*store, File(), garbage, log);
    // The log takes the moved file's new name plus "-wal", so the two still form a pair.
    EXPECT_EQ(ReadBytes(store->CorruptFileMovedTo().string() + "-wal"), staleLog);
    store.reset();
    ExpectFreshStorePersists(File());
}

TEST_F(PreferenceStoreTest, ForeignDatabasesAreSetAside)
{
    // The layout the store accepts, lacking only its version row. The cases below differ from an
    // acceptable file in tables, columns or version, and all are sound SQLite files, so a check
    // for damage alone would let them through.
    const std::string ours =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, int_value INTEGER, "
        "float_value REAL, text_value TEXT);"
        "CREATE TABLE meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    const struct
    {
        const char* Name;
        std::string Sql;
    } cases[] = {
        {"another game's table", "CREATE TABLE scores(name TEXT, points INTEGER);"},
        {"prefs without meta",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, int_value INTEGER, "
         "float_value REAL, text_value TEXT);"},
        {"other prefs columns", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"
                                "CREATE TABLE meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                                "INSERT INTO meta VALUES('format_version', 1);"},
        {"another version", ours + "INSERT INTO meta VALUES('format_version', 2);"},
        {"no version row", ours},
        {"an extra table", ours + "INSERT INTO meta VALUES('format_version', 1); CREATE TABLE extra(x);"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Clears the fresh store the previous case left here; on the first pass there is nothing
        // to remove.
        fs::remove(File());
        ExecOn(File(), c.Sql);
        // Read before the store opens the file, so the comparison shows that it was moved without
        // being changed.
        const std::vector<char> foreign = ReadBytes(File());
        LogCapture log;
        auto store = Open();
        ExpectSetAside(*store, File(), foreign, log);
        fs::remove(store->CorruptFileMovedTo());
    }
}

TEST_F(PreferenceStoreTest, TruncatedFileIsSetAside)
{
    {
        auto store = Open();
        for (int i = 0; i < 400; ++i)
            store->SetString("entry" + std::to_string(i), std::string(200, char('a' + i % 26)));
    }
    std::vector<char> bytes = ReadBytes(File());
    // Makes sure the file is large enough for the cut to matter: 400 strings of 200 characters are
    // 80,000 bytes of text alone.
    ASSERT_GT(bytes.size(), 16384u);
    // The first half keeps SQLite's header, so the file still looks like a database at its start;
    // the loss shows only further in.
    bytes.resize(bytes.size() / 2);
    WriteBytes(File(), bytes);

    LogCapture log;
    auto store = Open();
    ExpectSetAside(*store, File(), bytes, log);
}

TEST_F(PreferenceStoreTest, EarlierDamagedFilesAreNeverOverwritten)
{
    std::vector<fs::path> movedTo;
    for (size_t round = 0; round < 3; ++round)
    {
        // Sizes of 1000, 1001 and 1002 bytes tell the three files apart at the end. Each round
        // overwrites the fresh store that the previous one left at this path.
        WriteBytes(File(), GarbageBytes(1000 + round));
        LogCapture log;
        // The rounds follow each other at once, so the names must differ even for files set aside
        // at nearly the same moment.
        movedTo.push_back(Open()->CorruptFileMovedTo());
    }
    EXPECT_NE(movedTo[0], movedTo[1]);
    EXPECT_NE(movedTo[1], movedTo[2]);
    EXPECT_NE(movedTo[0], movedTo[2]);
    for (size_t round = 0; round < 3; ++round)
        EXPECT_EQ(ReadBytes(movedTo[round]).size(), 1000 + round);
}

TEST_F(PreferenceStoreTest, EmptyFileBecomesAStore)
{
    // SQLite treats a file of zero bytes as a new, empty database, so this is a first start and
    // not damage: nothing is moved and no error is logged.
    WriteBytes(File(), {});
    LogCapture log;
    auto store = Open();
    EXPECT_FALSE(store->RecoveredFromCorruptFile());
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    store->SetInt("x", 1);
    store.reset();
    EXPECT_EQ(Open()->GetInt("x"), 1);
}
} // namespace
