// Input scripts: the text format, its errors, and how actions reach the input frame by frame.

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace
{
// Parses short scripts and checks their timing, their errors and what a game would see of them.
// Player joins a script to an Input and steps both at 60 frames per second, so the tests can ask
// in which frame a press or release shows. The error cases need no frames and go straight to the
// parser.
constexpr double FRAME = 1.0 / 60.0;

// What the input shows in each frame, fed the way the app feeds it.
struct Player
{
    explicit Player(InputScript script) : Script(std::move(script)) {}

    InputScript Script;
    Input In;
    double Time = 0.0;

    void Frame()
    {
        // Time moves first, so a frame covers everything up to its own end: an action at 0 s
        // arrives in the first frame, which ends at 1/60 s.
        Time += FRAME;
        // Feed must come before BeginFrame, which turns what was queued into this frame's state.
        // The other way round, actions would show one frame late.
        Script.Feed(Time, In);
        In.BeginFrame();
    }
};

TEST(InputScriptTest, PressDragHoldRelease)
{
    Player p(InputScript::Parse("# walk up\n"
                                "at 0.5\n"
                                "press 100 200\n"
                                "move 100 300 0.5   # drag\n"
                                "hold 1\n"
                                "release\n",
                                "walk.txt"));
    // The start at 0.5, the drag of 0.5 and the hold of 1 add up to 2; press and release take no
    // time.
    EXPECT_DOUBLE_EQ(p.Script.Duration(), 2.0);

    // -1 stands for a frame not seen, so a missing press or release fails the comparisons below.
    int pressFrame = -1, releaseFrame = -1;
    float halfway = 0.0f;
    // 150 frames are 2.5 s, enough to run past the end of the script.
    for (int frame = 1; frame <= 150; ++frame)
    {
        p.Frame();
        if (p.In.PointerDown())
            pressFrame = frame;
        if (p.In.PointerUp())
            releaseFrame = frame;
        if (frame == 45) // 0.75 s: half-way through the drag
            halfway = p.In.PointerPosition().y;
    }
    EXPECT_EQ(pressFrame, 30); // the first frame that ends at 0.5 s or later
    // The drag goes from 200 at 0.5 s to 300 at 1 s, so 0.75 s gives 250. The tolerance allows for
    // Time being a sum of rounded steps.
    EXPECT_NEAR(halfway, 250.0f, 0.01f);
    EXPECT_EQ(releaseFrame, 120);
    EXPECT_FALSE(p.In.PointerHeld());
    // A release without a point leaves the pointer where the drag ended.
    EXPECT_EQ(p.In.PointerPosition(), glm::vec2(100, 300));
    EXPECT_TRUE(p.Script.Finished());
}

TEST(InputScriptTest, ActionsOfOneFrameArriveTogetherInOrder)
{
    // With no wait between them, all three actions fall at 0 s and so in the same frame.
    Player p(InputScript::Parse("press 10 10\nrelease 20 20\nkey left down\n", "tap.txt"));
    p.Frame();
    EXPECT_TRUE(p.In.PointerDown());
    EXPECT_TRUE(p.In.PointerUp());
    // Down and up are both reported, but the state after the last action is up.
    EXPECT_FALSE(p.In.PointerHeld());
    EXPECT_EQ(p.In.PointerPosition(), glm::vec2(20, 20));
    EXPECT_TRUE(p.In.KeyDown(Key::Left));
    // A frame without new actions: the release is no longer reported, while the key stays held
    // because nothing lifted it.
    p.Frame();
    EXPECT_FALSE(p.In.PointerUp());
    EXPECT_TRUE(p.In.KeyHeld(Key::Left));
}

TEST(InputScriptTest, MalformedLinesAreRefusedWithTheirLineNumber)
{
    struct Case
    {
        const char* Text;
        const char* Error;
    };
    const Case cases[] = {
        {"press 1 2\njump 3\n", "bad.txt:2: unknown action 'jump'"},
        {"\n\npress 1\n", "bad.txt:3: 'press' takes a point X Y (found 1 value)"},
        {"press 1 two\n", "bad.txt:1: 'two' is not a number"},
        {"press 1 2\nhold -1\n", "bad.txt:2: a time cannot be negative (-1)"},
        {"wait 2\nat 1\n", "bad.txt:2: 'at 1' goes back in time"},
        {"press 1 2\npress 3 4\n", "bad.txt:2: 'press' while the pointer is already down"},
        {"release\n", "bad.txt:1: 'release' while the pointer is up"},
        {"hold 1\n", "bad.txt:1: 'hold' needs the pointer down"},
        {"key tab down\n", "bad.txt:1: unknown key 'tab'"},
        {"key left pressed\n", "bad.txt:1: 'key' takes down or up"},
        {"move 1 2 nan\n", "bad.txt:1: 'nan' is not a number"},
        {"press 1 2\nrelease 5\n", "bad.txt:2: 'release' takes nothing or a point X Y"},
        {"press 1 2\nsession seed 1\n", "bad.txt:2: 'session' may only be the first line of a script"},
        {"session seed 1\nsession seed 2\n", "bad.txt:2: 'session' may only be the first line of a script"},
        {"session\n", "bad.txt:1: 'session' takes seed N, scene PATH or both"},
        {"session seed\n", "bad.txt:1: 'seed' needs a value"},
        {"session seed -1\n", "bad.txt:1: a seed is a whole number from 0 to 2147483647, not '-1'"},
        {"session seed 2147483648\n", "bad.txt:1: a seed is a whole number from 0 to 2147483647"},
        {"session seed 1.5\n", "bad.txt:1: a seed is a whole number from 0 to 2147483647, not '1.5'"},
        {"session seed 1 seed 1\n", "bad.txt:1: 'seed' is given twice"},
        {"session level 1\n", "bad.txt:1: unknown session field 'level' (seed, scene)"},
        {"\nsession scene \"a b\n", "bad.txt:2: a quoted path is not closed"},
        {"session scene \"a\"b\n", "bad.txt:1: a closing '\"' must be followed by a space"},
        {"session scene a\"b\"\n", "bad.txt:1: a '\"' in the middle of a word"},
        {"session scene \"a\\qb\"\n", "bad.txt:1: a backslash in quotes takes"},
        {"session scene \"a\\x4\"\n", "bad.txt:1: a backslash in quotes takes"},
        {"session scene \"\"\n", "bad.txt:1: the scene path is empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Text);
        try
        {
            InputScript::Parse(c.Text, "bad.txt");
            ADD_FAILURE() << "accepted";
        }
        catch (const InputScriptError& e)
        {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix and allows more text after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.Error, 0), 0u) << e.what();
        }
    }
}

TEST(InputScriptTest, LoadReadsAFileAndNamesAMissingOne)
{
    const auto file = std::filesystem::temp_directory_path() / "starwreck-input-script-test.txt";
    // The unnamed stream closes at the end of the statement, so the text is on disk before Load
    // opens it.
    std::ofstream(file) << "press 5 6\nwait 1\nrelease\n";
    EXPECT_DOUBLE_EQ(InputScript::Load(file).Duration(), 1.0);
    std::filesystem::remove(file);
    // The same path was read a moment ago, so only the removal can explain the error.
    EXPECT_THROW(InputScript::Load(file), InputScriptError);
}
} // namespace
