// Input scripts at their edges: very long waits, numbers beyond any screen, a folder named as the script.

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace
{
// Checks the largest times and positions a script may hold, and how the parser refuses what lies
// beyond them. ParseError runs the parser and returns the message of an InputScriptError, or an
// empty string when the text is accepted, so one helper serves both sides of a limit. Its fixed
// source name is what the messages begin with.
std::string ParseError(const std::string& text)
{
    try
    {
        InputScript::Parse(text, "long.input");
        return "";
    }
    catch (const InputScriptError& e)
    {
        return e.what();
    }
}

TEST(InputScriptLimitsTest, AWaitPastTwoToTheThirtyOneFramesIsKeptExactly)
{
    // 40,000,000 s are 2.4 billion frames at 60 per second: more than an int counts.
    const InputScript script = InputScript::Parse("press 10 10\nwait 40000000\nrelease\n", "long.input");
    EXPECT_DOUBLE_EQ(script.Duration(), 40000000.0);
    // Three lines give two actions: a wait only moves the clock on for what follows.
    ASSERT_EQ(script.Actions().size(), 2u);
    EXPECT_DOUBLE_EQ(script.Actions()[1].Time, 40000000.0);
}

TEST(InputScriptLimitsTest, TimesBeyondABillionSecondsAreMalformedLines)
{
    EXPECT_EQ(ParseError("wait 1e300\n"),
              "long.input:1: a time cannot be more than 1000000000 seconds (1e300)");
    // Each number is within the limit here, but the running total is not: 999999999 + 2 =
    // 1000000001.
    EXPECT_EQ(ParseError("at 999999999\nwait 2\n"),
              "long.input:2: the script goes on past 1000000000 seconds (to 1000000001)");
    EXPECT_THAT(ParseError("press 1 1\nmove 2 2 5e9\n"),
                HasSubstr("long.input:2: a time cannot be more than"));
    // The limit itself is still accepted.
    EXPECT_EQ(ParseError("at 1000000000\n"), "");
}

TEST(InputScriptLimitsTest, PositionsFarBeyondAnyScreenAreMalformedLines)
{
    // Cast to float, 1e300 was undefined behaviour; 1e39 became infinity.
    EXPECT_EQ(ParseError("press 1e300 10\n"),
              "long.input:1: a position cannot be more than 1000000 pixels from the origin (1e300)");
    // The press makes the release legal, so the position is the only thing left to refuse.
    EXPECT_THAT(ParseError("press 0 0\nrelease 5 -1e39\n"),
                HasSubstr("long.input:2: a position cannot be more"));
    EXPECT_EQ(ParseError("press -1000000 1000000\nrelease\n"), "");
}

TEST(InputScriptLimitsTest, ControlCharactersOfAWordAreEscapedInTheError)
{
    // The raw escape byte must come out as the four visible characters \x1b, so that printing the
    // message cannot control a terminal.
    EXPECT_EQ(ParseError("jump\x1b[2J 1\n"),
              "long.input:1: unknown action 'jump\\x1b[2J' (at, wait, press, move, hold, "
              "release, key)");
}

TEST(InputScriptLimitsTest, AFolderIsRefusedLikeAMissingFile)
{
    const fs::path folder =
        fs::temp_directory_path() / ("starwreck-script-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    try
    {
        InputScript::Load(folder);
        // Does not leave the test, so the folder is still removed.
        ADD_FAILURE() << "a folder was read as an empty script";
    }
    catch (const InputScriptError& e)
    {
        EXPECT_EQ(std::string(e.what()), folder.string() + ": cannot open the input script (it is a folder)");
    }
    fs::remove_all(folder);
}
} // namespace
