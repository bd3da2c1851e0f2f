// The quick JSON reader against the library's parser: on sound data it builds the same document, down to
// the kind of every number; on anything else it steps aside, and ParseJsonText reports what the library's
// parser reports, path and all.

#include "platform/data/Fields.h"
#include "platform/data/JsonReader.h"
#include "platform/data/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace
{
// Equal values of equal kinds throughout: the library's == takes 5 (unsigned) and 5 (signed) for one.
::testing::AssertionResult SameDocument(const Json& a, const Json& b, const std::string& path = "")
{
    // The kind is compared first, then the value, but only for plain values. Lists and objects are
    // left to the recursion below, so that a failure names the exact place of the difference and
    // not just two large documents.
    if (a.type() != b.type() || (!a.is_structured() && a != b))
        return ::testing::AssertionFailure() << "at '" << path << "': " << a.dump() << " (" << a.type_name()
                                             << ") vs " << b.dump() << " (" << b.type_name() << ")";
    // The loops below rely on equal sizes: b[i] must not run past the end of b, and once every key
    // of a is found in b, equal counts mean that b has no further keys.
    if (a.size() != b.size())
        return ::testing::AssertionFailure()
               << "at '" << path << "': sizes " << a.size() << " vs " << b.size();
    if (a.is_array())
        for (size_t i = 0; i < a.size(); ++i)
            if (auto same = SameDocument(a[i], b[i], path + "/" + std::to_string(i)); !same)
                return same;
    if (a.is_object())
        for (auto it = a.begin(); it != a.end(); ++it)
        {
            // On a const document, operator[] must not be given a key that is absent, so the key
            // is looked up before it is used.
            if (!b.contains(it.key()))
                return ::testing::AssertionFailure() << "at '" << path << "': no key " << it.key();
            if (auto same = SameDocument(it.value(), b[it.key()], path + "/" + it.key()); !same)
                return same;
        }
    return ::testing::AssertionSuccess();
}

// Gives lists inside one another with nothing else in them: Nested(3) is [[[]]]. The result is
// exactly that many levels deep, which lets the tests stand right at the limit and one above it.
std::string Nested(int levels)
{
    return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}

// Returns the message of the refusal, or an empty text when the data was read. Only SceneLoadError
// is caught, so an exception of the library's own that slipped out of ParseJsonText would fail the
// test.
std::string ParseError(const std::string& text)
{
    try
    {
        ParseJsonText(text, "mod.json");
    }
    catch (const SceneLoadError& e)
    {
        return e.what();
    }
    return "";
}
} // namespace

TEST(JsonReaderTest, SoundDataReadsAsTheLibraryReadsIt)
{
    // Many of the cases sit on an edge. The long whole numbers are the largest unsigned and the
    // smallest signed 64-bit values, and 4.9e-324 and 1.7976931348623157e308 are the smallest and
    // largest positive doubles. The raw UTF-8 text includes U+D7FF and U+E000, the neighbours of
    // the surrogate range, and U+10FFFF, the last code point. "7" and "-7" differ in kind as well
    // as in value: the library stores the first as unsigned and the second as signed.
    const std::string cases[] = {
        "0",
        "-0",
        "7",
        "-7",
        "18446744073709551615",
        "-9223372036854775808",
        "1.5",
        "-0.25e-3",
        "1E+2",
        "2e0",
        "0.1",
        "123456789.987654321",
        "4.9e-324",
        "1.7976931348623157e308",
        R"("")",
        R"("plain")",
        R"("\" \\ \/ \b \f \n \r \t")",
        R"("\u00e9\u20AC\ud83d\ude00 \u0000")",
        "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF \x7F\"",
        "true",
        "false",
        "null",
        "[]",
        "{}",
        " \t\r\n[ 1 , \"a\" , { } , [ ] ] \n",
        R"({"b": 1, "a": [true, null, {"c": -2.5}], "": "empty key"})",
        R"({"twice": 1, "twice": [2]})", // the later value wins, as in the library
        Nested(MAX_JSON_DEPTH),
    };
    for (const std::string& text : cases)
    {
        Json quick;
        // The quick reader has to take the text itself. If it stepped aside, ParseJsonText below
        // would still give the right document through the library, and the loss of the quick way
        // would go unseen. The assertion ends the test, as there is no document to compare after a
        // refusal.
        ASSERT_TRUE(ReadJsonQuickly(text, quick)) << text;
        EXPECT_TRUE(SameDocument(quick, Json::parse(text))) << text;
        // The same again through the function that the loaders use, which must not change the
        // document on its way.
        EXPECT_TRUE(SameDocument(ParseJsonText(text, "mod.json"), Json::parse(text))) << text;
    }
}

// Data files added directly to the data folder join this test by themselves. Each must stay within
// what the quick reader accepts: a file that only the library can read, such as one with a byte
// order mark, fails here although it would load.
TEST(JsonReaderTest, TheShippedDataReadsAsTheLibraryReadsIt)
{
    const fs::path assets = STARWRECK_ASSET_DIR;
    std::vector<fs::path> files{assets / "scenes" / "level.json"};
    // The iterator does not go down into subfolders, and it throws if the folder is missing, so a
    // wrong asset path cannot pass as an empty list.
    for (const auto& entry : fs::directory_iterator(assets / "data"))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    for (const fs::path& file : files)
    {
        const std::string text = ReadTextFile(file.string());
        Json quick;
        ASSERT_TRUE(ReadJsonQuickly(text, quick)) << file;
        EXPECT_TRUE(SameDocument(quick, Json::parse(text))) << file;
    }
}

// What the quick reader leaves alone the library reads as before: some of it is sound JSON to the library
// (a byte order mark, whole numbers beyond 64 bits, a number too small for a double), the rest is refused
// with the library's own message and the path of where it went wrong.
TEST(JsonReaderTest, WhatItLeavesAloneTheLibraryReadsOrRefusesAsBefore)
{
    struct Case
    {
        std::string Text;
        std::string Error; // empty: the library reads it
    };
    // The byte in a message counts from 1 and is where the library gave up: in [1.] it is byte 4,
    // the bracket found where a digit was due. The two ill-formed texts differ in this way. C0 can
    // never start a character and fails at once, at byte 3, while ED is a sound first byte and
    // fails only at byte 4, when A0 would make it a surrogate. The last case is one list deeper
    // than the deepest one accepted above.
    const Case cases[] = {
        {"\xEF\xBB\xBF{\"a\": 1}", ""},
        {"18446744073709551616", ""},
        {"-9223372036854775809", ""},
        {"[1e-400]", ""},
        {"",
         "mod.json: /: not valid JSON (at byte 1): [json.exception.parse_error.101] parse error at line 1, "
         "column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
         "literal"},
        {R"({"a": [1, 2, 01]})",
         "mod.json: /: not valid JSON (at byte 15): [json.exception.parse_error.101] parse "
         "error at line 1, column 15: syntax error while parsing array - unexpected number "
         "literal; expected ']'"},
        {"[1.]",
         "mod.json: /: not valid JSON (at byte 4): [json.exception.parse_error.101] parse error at line 1, "
         "column 4: syntax error while parsing value - invalid number; expected digit after '.'; last read: "
         "'1.]'"},
        {"[-]",
         "mod.json: /: not valid JSON (at byte 3): [json.exception.parse_error.101] parse error at line 1, "
         "column 3: syntax error while parsing value - invalid number; expected digit after '-'; last read: "
         "'-]'"},
        {"[1,]",
         "mod.json: /: not valid JSON (at byte 4): [json.exception.parse_error.101] parse error at line 1, "
         "column 4: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
        {R"({"a": tru})",
         "mod.json: /: not valid JSON (at byte 10): [json.exception.parse_error.101] parse error "
         "at line 1, column 10: syntax error while parsing value - invalid literal; last read: "
         "'\"a\": tru}'"},
        {R"(["\x"])",
         "mod.json: /: not valid JSON (at byte 4): [json.exception.parse_error.101] parse error at "
         "line 1, column 4: syntax error while parsing value - invalid string: forbidden character "
         "after backslash; last read: '\"\\x'"},
        {"[\"a\x01\"]",
         "mod.json: /: not valid JSON (at byte 4): [json.exception.parse_error.101] parse error at "
         "line 1, column 4: syntax error while parsing value - invalid string: control character "
         "U+0001 (SOH) must be escaped to \\u0001; last read: '\"a<U+0001>'"},
        {R"(["\ud800"])",
         "mod.json: /: not valid JSON (at byte 9): [json.exception.parse_error.101] parse error "
         "at line 1, column 9: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF "
         "must be followed by U+DC00..U+DFFF; last read: '\"\\ud800\"'"},
        {R"(["\udc00"])",
         "mod.json: /: not valid JSON (at byte 8): [json.exception.parse_error.101] parse error "
         "at line 1, column 8: syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF "
         "must follow U+D800..U+DBFF; last read: '\"\\udc00'"},
        {"[\"\xC0\x80\"]",
         "mod.json: /: not valid JSON (at byte 3): [json.exception.parse_error.101] parse error at "
         "line 1, column 3: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
         "last read: '\"\xC0'"},
        {"[\"\xED\xA0\x80\"]",
         "mod.json: /: not valid JSON (at byte 4): [json.exception.parse_error.101] parse error "
         "at line 1, column 4: syntax error while parsing value - invalid string: ill-formed "
         "UTF-8 byte; last read: '\"\xED\xA0'"},
        {"[] x",
         "mod.json: /: not valid JSON (at byte 4): [json.exception.parse_error.101] parse error at line 1, "
         "column 4: syntax error while parsing value - invalid literal; last read: '[] x'; expected end of "
         "input"},
        {R"({"objects": [{"position": [0, 1e400]}]})",
         "mod.json: /objects/0/position/1: the number 1e400 is beyond the range of a double"},
        {"[" + Nested(MAX_JSON_DEPTH) + "]",
         "mod.json: /0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"
         "0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/..."
         "/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0: lists and "
         "objects nested deeper than 1024 levels"},
    };
    for (const Case& c : cases)
    {
        Json quick;
        // Stepping aside is required even for the texts that the library accepts. The quick reader
        // has to say so by its result, as that is what sends the text on to the library. What it
        // may have left in the document is not looked at.
        EXPECT_FALSE(ReadJsonQuickly(c.Text, quick)) << c.Text;
        // Errors are compared whole, the library's wording included, so a library release that
        // words or counts differently shows up here and the texts above then need to follow. For
        // sound data the library's own reading is the measure.
        if (c.Error.empty())
            EXPECT_TRUE(SameDocument(ParseJsonText(c.Text, "mod.json"), Json::parse(c.Text))) << c.Text;
        else
            EXPECT_EQ(ParseError(c.Text), c.Error) << c.Text;
    }
}
