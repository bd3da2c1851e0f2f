#pragma once
// Reads a save file as another program would, for the tests that kill the game: from a copy, so that the
// next launch finds the file (and its write-ahead log) exactly as the kill left it.

#include "platform/save/PreferenceStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct SavedState
{
    bool Exists = false;
    std::string Integrity; // what PRAGMA integrity_check answers: "ok" for a sound file
    std::string Problem;   // empty, or what made the rows unreadable
    std::vector<std::pair<std::string, PreferenceStore::StoredValue>> Entries; // in key (byte) order
};

namespace SavedStateDetail
{
inline void ReadRows(sqlite3* db, SavedState& state)
{
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT key, kind, int_value, float_value, text_value FROM prefs ORDER BY key;",
                           -1, &rows, nullptr) != SQLITE_OK)
    {
        state.Problem = sqlite3_errmsg(db);
        return;
    }
    while (sqlite3_step(rows) == SQLITE_ROW)
    {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        const int kind = sqlite3_column_int(rows, 1);
        PreferenceStore::StoredValue value;
        if (kind == 0)
            value = sqlite3_column_int(rows, 2);
        else if (kind == 1)
            value = static_cast<float>(sqlite3_column_double(rows, 3));
        else if (const unsigned char* text = sqlite3_column_text(rows, 4); kind == 2 && text)
            value = std::string(reinterpret_cast<const char*>(text));
        else
            state.Problem = "key " + std::string(key ? key : "(null)") + " has kind " + std::to_string(kind);
        state.Entries.emplace_back(key ? key : "", std::move(value));
    }
    sqlite3_finalize(rows);
}
} // namespace SavedStateDetail

// `scratch` is a folder the copy may be made in; whatever is there is replaced.
inline SavedState ReadSavedState(const std::filesystem::path& file, const std::filesystem::path& scratch)
{
    namespace fs = std::filesystem;
    SavedState state;
    if (!fs::exists(file))
        return state;
    state.Exists = true;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path copy = scratch / file.filename();
    fs::copy_file(file, copy);
    if (fs::path wal = file.string() + "-wal"; fs::exists(wal))
        fs::copy_file(wal, copy.string() + "-wal");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        state.Problem = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_stmt* check = nullptr;
    if (state.Problem.empty() &&
        sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        state.Integrity = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    if (state.Problem.empty())
        SavedStateDetail::ReadRows(db, state);
    sqlite3_close(db);
    return state;
}
