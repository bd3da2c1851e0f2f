// Opening a file the game can do without for a session: in memory when there is no file or it cannot be
// had, with one line saying so, and the damaged file's new place still reported.

#include "platform/core/Log.h"
#include "platform/save/SqliteFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{
const SqliteSchema NOTES_SCHEMA{
    "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);", {{"notes", {"id", "text"}}}, 1};

bool InMemory(sqlite3* db)
{
    const char* name = sqlite3_db_filename(db, "main");
    return !name || !*name;
}

// The database works: a row goes in and comes back.
bool Works(sqlite3* db)
{
    if (SqliteExec(db, "INSERT INTO notes(text) VALUES('hello');") != SQLITE_OK)
        return false;
    SqliteStatement row = SqlitePrepare(db, "SELECT text FROM notes;");
    return row && sqlite3_step(row.get()) == SQLITE_ROW && SqliteColumnText(row.get(), 0) == "hello";
}

class SqliteFileOrMemoryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("starwreck-sqlite-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_Dir);
        m_Options.Label = "Notes";
        m_Options.Schema = &NOTES_SCHEMA;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    fs::path m_Dir;
    SqliteOpenOptions m_Options;
};

TEST_F(SqliteFileOrMemoryTest, WithoutAUsableFileTheDatabaseIsInMemory)
{
    std::ofstream(m_Dir / "file") << "x";
    const struct
    {
        const char* Name;
        fs::path File;
        size_t Errors;
    } cases[] = {
        {"no file asked for", {}, 0},
        {"the folder cannot be made", m_Dir / "file" / "notes.sqlite", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        LogCapture log;
        SqliteOpenResult opened = OpenSqliteFileOrMemory(c.File, m_Options, "notes");
        ASSERT_TRUE(opened.Db);
        EXPECT_TRUE(InMemory(opened.Db.get()));
        EXPECT_TRUE(Works(opened.Db.get()));
        EXPECT_TRUE(opened.MovedTo.empty());
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), c.Errors);
        if (c.Errors)
        {
            EXPECT_THAT(errors[0],
                        StartsWith("Notes: cannot open " + c.File.string() + ": cannot create folder"));
            EXPECT_THAT(errors[0], EndsWith("; notes are kept in memory this session"));
        }
    }
}

TEST_F(SqliteFileOrMemoryTest, AGoodFileIsOpenedOnDisk)
{
    LogCapture log;
    SqliteOpenResult opened = OpenSqliteFileOrMemory(m_Dir / "notes.sqlite", m_Options, "notes");
    ASSERT_TRUE(opened.Db);
    EXPECT_FALSE(InMemory(opened.Db.get()));
    EXPECT_TRUE(Works(opened.Db.get()));
    EXPECT_TRUE(log.Lines().empty());
}

// The damaged file is moved aside, but the fresh one in its place cannot be read either: the session
// goes on in memory, and the caller still learns where the damaged file went.
TEST_F(SqliteFileOrMemoryTest, ADamagedFileSetAsideIsReportedWhenNoFreshOneCanBeMade)
{
    const fs::path file = m_Dir / "notes.sqlite";
    std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a');
    m_Options.Load = [](sqlite3* db) { return InMemory(db) ? SQLITE_OK : SQLITE_CORRUPT; };
    LogCapture log;
    SqliteOpenResult opened = OpenSqliteFileOrMemory(file, m_Options, "notes");
    ASSERT_TRUE(opened.Db);
    EXPECT_TRUE(InMemory(opened.Db.get()));
    ASSERT_FALSE(opened.MovedTo.empty());
    std::ifstream moved(opened.MovedTo, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), std::string(4096, '\x5a'));
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("moved it to " + opened.MovedTo.string()));
    EXPECT_EQ(errors[1], "Notes: cannot open " + file.string() +
                             ": integrity check failed; notes are kept in memory this session");
}

// A file of ours is known by its statements, and one written with other statements is compared column by
// column: the same layout spelt differently is ours, a column of another type is not.
TEST_F(SqliteFileOrMemoryTest, AFileWithOtherStatementsIsOursOnlyWithTheSameLayout)
{
    const struct
    {
        const char* NotesSql;
        bool Ours;
    } cases[] = {
        {"CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)", true},
        {"CREATE TABLE  notes (id   INTEGER PRIMARY KEY,\n text TEXT)", true},
        {"CREATE TABLE notes(id INTEGER PRIMARY KEY, text BLOB)", false},
    };
    for (const auto& c : cases)
    {
        const fs::path file = m_Dir / ("notes-" + std::to_string(&c - cases) + ".sqlite");
        {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
            SqliteHandle made(raw);
            const std::string sql =
                std::string("CREATE TABLE meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL);") +
                c.NotesSql + ";INSERT INTO meta VALUES('format_version', 1);";
            ASSERT_EQ(SqliteExec(made.get(), sql.c_str()), SQLITE_OK);
        }
        LogCapture log;
        SqliteOpenResult opened = OpenSqliteFile(file, m_Options);
        ASSERT_TRUE(opened.Db) << c.NotesSql;
        EXPECT_EQ(opened.MovedTo.empty(), c.Ours) << c.NotesSql;
        EXPECT_TRUE(Works(opened.Db.get())) << c.NotesSql;
    }
}
// What a fresh file holds is remembered per schema: by its statements, not by where the schema object lives.
// One object given another layout (a test's local, or a schema made anew at a freed address) must not find
// the first layout's entries, or a file of that layout would pass for one of the second.
TEST_F(SqliteFileOrMemoryTest, ASchemaIsKnownByItsStatementsNotByItsAddress)
{
    const fs::path file = m_Dir / "notes.sqlite";
    SqliteSchema schema = NOTES_SCHEMA;
    m_Options.Schema = &schema;
    for (int open = 0; open < 2; ++open) // made, then checked
        ASSERT_TRUE(OpenSqliteFile(file, m_Options).Db);

    schema = SqliteSchema{"CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT, stamp INTEGER);",
                          {{"notes", {"id", "text", "stamp"}}},
                          1};
    LogCapture log;
    SqliteOpenResult opened = OpenSqliteFile(file, m_Options);
    ASSERT_TRUE(opened.Db);
    EXPECT_FALSE(opened.MovedTo.empty());
    EXPECT_EQ(SqliteExec(opened.Db.get(), "INSERT INTO notes(text, stamp) VALUES('hello', 1);"), SQLITE_OK);
}

// A file made by us is known by its statements alone, read off the schema without making a file: what that
// reading expects must be what SQLite writes, or every launch would compare the file column by column.
// Statements it does not know are left to a file made in memory.
TEST(SqliteEntriesTest, StatementsReadAsSqliteWritesThem)
{
    const struct
    {
        const char* Sql;
        bool Read;
    } cases[] = {
        {"CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);", true},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, int_value INTEGER, float_value "
         "REAL, "
         "text_value TEXT);",
         true},
        {"CREATE TABLE a(id TEXT PRIMARY KEY, name TEXT);\n CREATE TABLE b(id integer primary key, text TEXT "
         "NOT "
         "NULL) ;",
         true},
        {"CREATE TABLE notes(id INTEGER NOT NULL PRIMARY KEY, text TEXT);", true},
        {"CREATE TABLE notes(id PRIMARY KEY, text);", false},
        {"CREATE TABLE notes(id PRIMARY KEY, text BLOB);", true},
        {"CREATE TABLE notes(id INTEGER PRIMARY KEY DESC, text TEXT);", false},
        {"CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT UNIQUE);", false},
        {"CREATE TABLE notes(id INTEGER, text TEXT, PRIMARY KEY(id, text));", false},
        {"CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);CREATE INDEX by_text ON notes(text);", false},
        {"create table notes(id INTEGER PRIMARY KEY, text TEXT);", false},
        {"CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT) WITHOUT ROWID;", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Sql);
        const SqliteSchema schema{c.Sql, {}, 1};
        SqliteHandle made;
        {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
            made.reset(raw);
        }
        const std::string sql =
            std::string("CREATE TABLE meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL);") + c.Sql;
        ASSERT_EQ(SqliteExec(made.get(), sql.c_str()), SQLITE_OK);
        std::vector<std::string> written;
        SqliteStatement rows = SqlitePrepare(
            made.get(),
            "SELECT type || '|' || name || '|' || tbl_name || '|' || ifnull(sql, '-') FROM sqlite_master;");
        while (sqlite3_step(rows.get()) == SQLITE_ROW)
            written.push_back(SqliteColumnText(rows.get(), 0));
        std::sort(written.begin(), written.end());

        const std::vector<std::string> read = SqliteEntriesOfStatements(schema);
        EXPECT_EQ(!read.empty(), c.Read);
        if (!read.empty())
        {
            EXPECT_EQ(read, written);
        }
    }
}
} // namespace
