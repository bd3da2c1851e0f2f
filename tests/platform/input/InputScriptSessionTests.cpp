// The session line of a recording: written and read back unchanged, refused with its line when malformed.

#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(InputScriptSessionTest, AHeaderReadsBackAsItWasWritten)
{
    const SessionHeader cases[] = {
        {4242u, "scenes/level.json"},
        {0u, std::nullopt},
        {InputScript::MAX_SEED, std::nullopt},
        {std::nullopt, "/tmp/my levels/level #2.json"},
        {7u, R"(C:\levels\"quoted" name.json)"},
        {7u, "line\nbreak\ttab\x7f.json"},
        {7u, "caf\xc3\xa9 level.json"},
    };
    for (const SessionHeader& header : cases)
    {
        const std::string line = InputScript::FormatHeader(header);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line, whatever the path holds";
        const InputScript script = InputScript::Parse(line + "  # recorded\npress 1 2\n", "rec.input");
        ASSERT_TRUE(script.Header().has_value());
        EXPECT_EQ(*script.Header(), header);
        EXPECT_EQ(script.Actions().size(), 1u);
    }
}

TEST(InputScriptSessionTest, CommentsMayComeFirstAndAScriptWithoutHeaderHasNone)
{
    const InputScript recorded = InputScript::Parse("# a recording\n\nsession scene plain.json seed 3\nat 1\n", "r");
    ASSERT_TRUE(recorded.Header().has_value());
    EXPECT_EQ(*recorded.Header(), (SessionHeader{3u, "plain.json"}));
    EXPECT_DOUBLE_EQ(recorded.Duration(), 1.0);
    EXPECT_FALSE(InputScript::Parse("press 1 2\n", "plain").Header().has_value());
}

TEST(InputScriptSessionTest, AMalformedSessionLineIsRefusedWithItsLine)
{
    struct Case
    {
        const char* Text;
        const char* Error;
    };
    const Case cases[] = {
        {"press 1 2\nsession seed 1\n", "rec:2: 'session' may only be the first line of a script"},
        {"session seed 1\nsession seed 2\n", "rec:2: 'session' may only be the first line of a script"},
        {"session\n", "rec:1: 'session' takes seed N, scene PATH or both"},
        {"session seed\n", "rec:1: 'seed' needs a value"},
        {"session seed -1\n", "rec:1: a seed is a whole number from 0 to 2147483647, not '-1'"},
        {"session seed 2147483648\n", "rec:1: a seed is a whole number from 0 to 2147483647"},
        {"session seed 1.5\n", "rec:1: a seed is a whole number from 0 to 2147483647, not '1.5'"},
        {"session seed 1 seed 1\n", "rec:1: 'seed' is given twice"},
        {"session level 1\n", "rec:1: unknown session field 'level' (seed, scene)"},
        {"\nsession scene \"a b\n", "rec:2: a quoted path is not closed"},
        {"session scene \"a\"b\n", "rec:1: a closing '\"' must be followed by a space"},
        {"session scene a\"b\"\n", "rec:1: a '\"' in the middle of a word"},
        {"session scene \"a\\qb\"\n", "rec:1: a backslash in quotes takes"},
        {"session scene \"a\\x4\"\n", "rec:1: a backslash in quotes takes"},
        {"session scene \"\"\n", "rec:1: the scene path is empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Text);
        try
        {
            InputScript::Parse(c.Text, "rec");
            ADD_FAILURE() << "accepted";
        }
        catch (const InputScriptError& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind(c.Error, 0), 0u) << e.what();
        }
    }
}
} // namespace
