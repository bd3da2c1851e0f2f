/*
 * Pins down how int and Vector3 arrays are kept as text in a preference store: one type byte, then
 * the elements as little-endian 32-bit words, all in Base64. The tests write through the setters
 * and look at the raw bytes, or plant raw bytes and read them through the getters, so that a
 * mistake shared by both directions cannot cancel out. Reads that fail give an empty array and are
 * told apart by what they log: nothing for an absent key, one error for an unreadable value, one
 * warning for a number. An oversized write is refused and leaves the old value in place.
 */
#include "foundation/SavedArrays.h"

#include "platform/core/Log.h"
#include "platform/save/Base64.h"
#include "platform/save/PreferenceStore.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Google Test builds a new fixture for each test, so stored keys and captured log lines do not
// carry over from one test to the next.
class SavedArraysTest : public testing::Test
{
  protected:
    std::vector<uint8_t> StoredBytes(const std::string& key) const
    {
        // Text that does not decode becomes the single byte 0xEE, which equals none of the
        // expected arrays, so the comparison fails instead of the test reading an empty optional.
        return Base64Decode(m_Store->GetString(key)).value_or(std::vector<uint8_t>{0xEE});
    }
    void StoreBytes(const std::string& key, const std::vector<uint8_t>& bytes)
    {
        // Goes around the array setters, so a test can plant bytes they did not produce.
        m_Store->SetString(key, Base64Encode(bytes));
    }
    std::vector<std::string> Errors() const { return m_Log.Texts(LogLevel::Error); }

    std::unique_ptr<PreferenceStore> m_Store = PreferenceStore::InMemory();
    LogCapture m_Log;
};

TEST_F(SavedArraysTest, TypeBytesKeepTheirNumbers)
{
    // The order of this list is the expected numbering: Float is 0, Int32 is 1, Vector3 is 5.
    // These numbers are in the saved data, so moving an enumerator would make existing arrays read
    // as another kind.
    const ArrayKind kinds[] = {ArrayKind::Float,      ArrayKind::Int32,   ArrayKind::Bool,
                               ArrayKind::String,     ArrayKind::Vector2, ArrayKind::Vector3,
                               ArrayKind::Quaternion, ArrayKind::Color};
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(static_cast<int>(kinds[i]), static_cast<int>(i));
}

TEST_F(SavedArraysTest, EmptyIntArrayIsTheTypeByteAlone)
{
    ASSERT_TRUE(SetIntArray(*m_Store, "empty", {}));
    // "AQ==" is the single byte 1, the Int32 type number; the length is not stored.
    EXPECT_EQ(m_Store->GetString("empty"), "AQ==");
    EXPECT_TRUE(GetIntArray(*m_Store, "empty").empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SavedArraysTest, IntsAreWrittenLittleEndian)
{
    ASSERT_TRUE(SetIntArray(*m_Store, "ints", {0x01020304, -2}));
    // In two's complement -2 is 0xFFFFFFFE, so its lowest byte, FE, comes first.
    EXPECT_EQ(StoredBytes("ints"), (std::vector<uint8_t>{1, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(m_Store->GetString("ints"), "AQQDAgH+////");
}

TEST_F(SavedArraysTest, Vector3sAreWrittenAsLittleEndianFloats)
{
    ASSERT_TRUE(SetVector3Array(*m_Store, "points", {{1.0f, -2.5f, 0.0f}, {0.5f, 2.0f, -1.0f}}));
    const std::vector<uint8_t> bytes = StoredBytes("points");
    // One type byte and two vectors of three 4-byte floats: 1 + 2 * 12 = 25.
    ASSERT_EQ(bytes.size(), 25u);
    EXPECT_EQ(bytes[0], 5);
    // 1.0f is 0x3F800000, -2.5f is 0xC0200000.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1, bytes.begin() + 9),
              (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));
}

TEST_F(SavedArraysTest, ReadsLittleEndianWhateverTheMachine)
{
    // The last four bytes make 0x80000000, the smallest int32, so the sign bit has to survive
    // reassembly.
    StoreBytes("ints", {1, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x80});
    EXPECT_EQ(GetIntArray(*m_Store, "ints"),
              (std::vector<int32_t>{0x01020304, std::numeric_limits<int32_t>::min()}));
    StoreBytes("point", {5, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0, 0x00, 0x00, 0x00, 0x40});
    EXPECT_EQ(GetVector3Array(*m_Store, "point"), (std::vector<glm::vec3>{{1.0f, -2.5f, 2.0f}}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SavedArraysTest, ArraysRoundTrip)
{
    const std::vector<std::vector<int32_t>> intCases = {
        {}, {0}, {-1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 42}};
    for (const auto& values : intCases)
    {
        ASSERT_TRUE(SetIntArray(*m_Store, "ints", values));
        EXPECT_EQ(GetIntArray(*m_Store, "ints"), values);
    }
    // The comparison is exact, so 1e-40f, a subnormal, must not be flushed to zero. -0.0f equals
    // 0.0f, so a lost sign would go unnoticed here.
    const std::vector<std::vector<glm::vec3>> vectorCases = {
        {}, {{0.1f, -3.75e-5f, 1e30f}}, {{1.0f / 3.0f, -0.0f, 7.0f}, {-123.456f, 1e-40f, 65504.0f}}};
    for (const auto& values : vectorCases)
    {
        ASSERT_TRUE(SetVector3Array(*m_Store, "points", values));
        EXPECT_EQ(GetVector3Array(*m_Store, "points"), values);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SavedArraysTest, AbsentKeyIsEmptyWithoutALine)
{
    EXPECT_TRUE(GetIntArray(*m_Store, "missing").empty());
    EXPECT_TRUE(GetVector3Array(*m_Store, "missing").empty());
    // Looks at lines of every level, not just errors: a key that was never written is a normal
    // state.
    EXPECT_TRUE(m_Log.Lines().empty());
}

enum class Reader
{
    Ints,
    Vector3s
};

TEST_F(SavedArraysTest, UnreadableValuesAreEmptyWithOneErrorLine)
{
    const std::string corrupt = "Corrupt preference file for k";
    const struct
    {
        const char* Name;
        std::function<void(PreferenceStore&)> Write;
        Reader Read;
        std::string Line;
    } cases[] = {
        {"3 ints as vectors: 12 bytes fit",
         [](auto& s) {
             // Three ints take 12 bytes, exactly one vector, so only the type byte can reveal the
             // mismatch.
             SetIntArray(s, "k", {1, 2, 3});
         },
         Reader::Vector3s, "k is not a Vector3 array"},
        {"2 ints as vectors: 8 bytes do not fit",
         [](auto& s) {
             // Eight bytes are not a multiple of 12, and the expected line is the corrupt one: the
             // length complaint wins over the wrong type.
             SetIntArray(s, "k", {1, 2});
         },
         Reader::Vector3s, corrupt},
        {"a vector as ints",
         [](auto& s) {
             SetVector3Array(s, "k", {{1, 2, 3}});
         },
         Reader::Ints, "k is not a Int32 array"},
        {"a stray byte",
         [](auto& s) {
             // Five bytes follow the type byte, one more than a whole int.
             s.SetString("k", Base64Encode(std::vector<uint8_t>{1, 0, 0, 0, 0, 9}));
         },
         Reader::Ints, corrupt},
        {"not Base64", [](auto& s) { s.SetString("k", "not base64!"); }, Reader::Ints, corrupt},
        {"bad Base64 length", [](auto& s) { s.SetString("k", "AQ"); }, Reader::Vector3s, corrupt},
        {"empty text", [](auto& s) { s.SetString("k", ""); }, Reader::Ints, corrupt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto store = PreferenceStore::InMemory();
        c.Write(*store);
        const std::string before = store->GetString("k");
        // Created after the write, so the lines compared below come from the read alone.
        LogCapture log;
        const bool empty =
            c.Read == Reader::Ints ? GetIntArray(*store, "k").empty() : GetVector3Array(*store, "k").empty();
        EXPECT_TRUE(empty);
        // Comparing the whole list checks both the wording and that there is exactly one error.
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.Line});
        // A failed read must not erase or rewrite what is stored.
        EXPECT_EQ(store->GetString("k"), before);
    }
}

// A number under an array key is a value of the wrong kind in a sound file, not a damaged file.
TEST_F(SavedArraysTest, ANumberUnderAnArrayKeyIsTheWrongKindNotACorruptFile)
{
    const struct
    {
        const char* Name;
        std::function<void(PreferenceStore&)> Write;
        Reader Read;
        std::string Warning;
    } cases[] = {
        {"an int read as ints", [](auto& s) { s.SetInt("k", 5); }, Reader::Ints,
         "Preferences: k holds the whole number 5 where the game reads a text; using the default"},
        {"a float read as vectors", [](auto& s) { s.SetFloat("k", 2.5f); }, Reader::Vector3s,
         "Preferences: k holds the number 2.5 where the game reads a text; using the default"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto store = PreferenceStore::InMemory();
        c.Write(*store);
        LogCapture log;
        // Three reads against one expected warning show that repeats stay silent; each case has
        // its own store, so the same key can warn again.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(c.Read == Reader::Ints ? GetIntArray(*store, "k").empty()
                                               : GetVector3Array(*store, "k").empty());
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
        EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{c.Warning}) << "once per key";
    }
}

TEST_F(SavedArraysTest, RefusedWriteKeepsThePreviousValue)
{
    ASSERT_TRUE(SetIntArray(*m_Store, "ints", {1, 2, 3}));
    ASSERT_TRUE(SetVector3Array(*m_Store, "points", {{1, 2, 3}}));
    // Base64 of 1 + 4n bytes passes the store's 1 MiB limit well before n = 300,000.
    EXPECT_FALSE(SetIntArray(*m_Store, "ints", std::vector<int32_t>(300000, 7)));
    // Both oversized arrays come to 1 + 1,200,000 bytes, which is 1,600,004 Base64 characters
    // against a limit of 1,048,576.
    EXPECT_FALSE(SetVector3Array(*m_Store, "points", std::vector<glm::vec3>(100000, glm::vec3(1.0f))));
    EXPECT_EQ(GetIntArray(*m_Store, "ints"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(GetVector3Array(*m_Store, "points"), (std::vector<glm::vec3>{{1, 2, 3}}));
}
} // namespace
