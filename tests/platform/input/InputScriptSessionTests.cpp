// The session line of a recording: written and read back unchanged (its errors are with the others).

#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Writes session headers as text and parses them again, expecting equal values, then checks where
// a header may stand and that it may be missing.
TEST(InputScriptSessionTest, AHeaderReadsBackAsItWasWritten)
{
    // Covers both ends of the seed range, a missing seed or scene, and paths whose spaces, '#',
    // quotes, backslashes and control characters would break the line if written bare.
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
        // The added comment and action show that the header ends where it should, even after a
        // path with its own '#'.
        const InputScript script = InputScript::Parse(line + "  # recorded\npress 1 2\n", "rec.input");
        ASSERT_TRUE(script.Header().has_value());
        EXPECT_EQ(*script.Header(), header);
        EXPECT_EQ(script.Actions().size(), 1u);
    }
}

TEST(InputScriptSessionTest, CommentsMayComeFirstAndAScriptWithoutHeaderHasNone)
{
    // Comments and blank lines do not count as the first line, so the session line is still
    // accepted.
    const InputScript recorded =
        InputScript::Parse("# a recording\n\nsession scene plain.json seed 3\nat 1\n", "r");
    ASSERT_TRUE(recorded.Header().has_value());
    EXPECT_EQ(*recorded.Header(), (SessionHeader{3u, "plain.json"}));
    EXPECT_DOUBLE_EQ(recorded.Duration(), 1.0);
    EXPECT_FALSE(InputScript::Parse("press 1 2\n", "plain").Header().has_value());
}
} // namespace
