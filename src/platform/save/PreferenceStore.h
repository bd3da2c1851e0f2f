#pragma once
// The persistent key-value store behind the game's saved settings and progress.
// Everything is answered from memory; writes only mark keys pending until Flush commits them in one
// transaction.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class PreferenceStore
{
  public:
    // A longer string is refused: such a value is a bug, and it would make every later flush slow.
    static constexpr size_t MAX_STRING_BYTES = 1024 * 1024;

    // Opens (or creates) the save file. A damaged or foreign file is moved to
    // "<file>.corrupt-<YYYYmmdd-HHMMSS>" (UTC), one error line names both paths, and a fresh store is created
    // at `file`. Throws std::runtime_error only when no store can be written there (the folder cannot be
    // written, the file cannot be opened).
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
    // The game's own save: Open, or, when no store can be written there (a read-only folder), a store in
    // memory that starts from what the file holds when it can be read. One error line says so; the game
    // plays on, and nothing of the session is written.
    static std::unique_ptr<PreferenceStore> OpenOrKeepInMemory(const std::filesystem::path& file);
    // Starting over without losing the old game: renames an existing save (and its journal files) to
    // "<file>.<why>-<YYYYmmdd-HHMMSS>" and returns that name; empty when there was no save. Throws
    // std::runtime_error when it cannot be moved.
    static std::filesystem::path SetAside(const std::filesystem::path& file, std::string_view why);
    // No file: Flush commits to an in-memory database.
    static std::unique_ptr<PreferenceStore> InMemory();
    ~PreferenceStore(); // flushes pending changes, so a clean quit loses nothing

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reading a key stored as another kind, or under a key marked non-negative a number below 0 (or a float
    // that is NaN or infinite), answers the default with one warning naming the key (once per key and run).
    // The stored value stays until the game writes the key. Other floats come back bit for bit.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // False (with a warning) when the value is longer than MAX_STRING_BYTES; the old value stays.
    bool SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    // Whether the key holds a text (not a number).
    bool HoldsText(const std::string& key) const;
    // As GetInt and GetFloat, for a value the game never writes above `maximum` (a level past the last, a
    // total paid above the price): a larger one answers `maximum`, with one warning naming the key (once
    // per key and run), as for a value of the wrong kind.
    int GetIntAtMost(const std::string& key, int defaultValue, int maximum) const;
    float GetFloatAtMost(const std::string& key, float defaultValue, float maximum) const;
    // Every key with its value as held in memory, sorted by key: a read-only view for digests and tools.
    using StoredValue = std::variant<int, float, std::string>;
    std::vector<std::pair<std::string, StoredValue>> SortedEntries() const;
    // Keys whose numbers the game never writes below 0 (amounts, stocks, levels, ...): a negative one read
    // back, or a float one that is NaN or infinite, is damage, answered as above.
    void SetNonNegativeKeys(std::function<bool(std::string_view key)> isNonNegative)
    {
        m_NonNegative = std::move(isNonNegative);
    }

    // Writes every pending change in one transaction. On failure (a full disk, a file that cannot be
    // written) keeps every change in memory for the next flush and returns false; the first failure logs one
    // error, and the flush that succeeds again one warning.
    // While flushes are held (see FlushHold) a flush is only noted, and answers whether the last one
    // succeeded: it runs when the last hold ends.
    bool Flush();
    // Called after each flush that committed changes: a host whose files live in memory (the browser's)
    // copies them to lasting storage then.
    void SetCommittedListener(std::function<void()> listener) { m_Committed = std::move(listener); }
    // Held over a unit of work (a frame): a flush asked for in the middle of it would write a state that no
    // frame ended with (a node already emptied, its ore not yet carried), so it waits for the work's end.
    // Holds nest; the last one to end runs the flush that was asked for, if any.
    class FlushHold
    {
      public:
        explicit FlushHold(PreferenceStore& store) : m_Store(store), m_Exceptions(std::uncaught_exceptions())
        {
            ++m_Store.m_Holds;
        }
        // Work that ends by an exception did not finish: its state is not written (the flush stays asked
        // for, for the next one that runs).
        ~FlushHold()
        {
            if (--m_Store.m_Holds == 0 && m_Store.m_FlushAsked && std::uncaught_exceptions() == m_Exceptions)
                m_Store.Flush();
        }
        FlushHold(const FlushHold&) = delete;
        FlushHold& operator=(const FlushHold&) = delete;

      private:
        PreferenceStore& m_Store;
        int m_Exceptions;
    };
    bool FlushesHeld() const { return m_Holds > 0; }
    // Successful commits so far (a flush with nothing to write commits nothing).
    uint64_t Commits() const { return m_Commits; }
    bool FlushFailing() const { return m_FlushFailing; }
    size_t PendingChanges() const { return m_Pending.size(); }
    const std::filesystem::path& File() const { return m_File; }
    bool RecoveredFromCorruptFile() const { return !m_CorruptFileMovedTo.empty(); }
    const std::filesystem::path& CorruptFileMovedTo() const { return m_CorruptFileMovedTo; }

  private:
    using Value = StoredValue;
    struct Entry
    {
        Value Stored;
        bool Pending = false;
    };
    struct KeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
    struct DbCloser
    {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer
    {
        void operator()(sqlite3_stmt* statement) const;
    };

    PreferenceStore() = default;
    static std::unique_ptr<PreferenceStore> Create(const std::filesystem::path& file, bool inMemory);
    int Load(sqlite3* db);
    bool ReadOnlyCopyOf(const std::filesystem::path& file);
    void LoadRow(sqlite3_stmt* row);
    const Value* Find(std::string_view key) const;
    EntryMap::value_type& Slot(const std::string& key); // the key's node, created if new, marked pending
    void MarkPending(EntryMap::value_type& node);
    bool WritePending(std::string& error);
    int WriteEntry(const EntryMap::value_type& node);
    template <class T>
    T WrongValue(const std::string& key, const Value& found, const char* expected,
                 const T& defaultValue) const;
    template <class T> T TooLarge(const std::string& key, T found, T maximum) const;

    std::filesystem::path m_File;
    std::filesystem::path m_CorruptFileMovedTo;
    EntryMap m_Entries;
    // Nodes of m_Entries waiting for a flush; unordered_map nodes stay put when the table rehashes.
    std::vector<EntryMap::value_type*> m_Pending;
    std::unique_ptr<sqlite3, DbCloser> m_Db;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> m_Upsert;
    std::function<bool(std::string_view)> m_NonNegative;
    std::function<void()> m_Committed;
    mutable std::unordered_set<std::string> m_WarnedKeys;
    bool m_FlushFailing = false;
    int m_Holds = 0;
    bool m_FlushAsked = false;
    uint64_t m_Commits = 0;
};
