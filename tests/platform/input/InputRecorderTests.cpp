// Recording input frame by frame: the file plays back the same input on the same frames.

#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"

#include "platform/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace
{
constexpr double FRAME = 1.0 / 60.0;

// What one frame of input shows the game.
std::string FrameState(const Input& in)
{
    std::ostringstream out;
    out.precision(9);
    out << in.PointerDown() << in.PointerHeld() << in.PointerUp() << ' ' << in.PointerPosition().x << ','
        << in.PointerPosition().y;
    for (Key key : {Key::Left, Key::Space, Key::F1})
        out << ' ' << in.KeyDown(key) << in.KeyHeld(key) << in.KeyUp(key);
    return out.str();
}

using Feeder = std::function<void(int frame, Input&)>;

// Runs `frames` frames of input fed by `feed`, recording them when `recorder` is given; returns what each
// frame showed.
std::vector<std::string> PlayFrames(int frames, const Feeder& feed, InputRecorder* recorder = nullptr)
{
    Input in;
    std::vector<std::string> seen;
    double time = 0.0;
    for (int frame = 1; frame <= frames; ++frame)
    {
        feed(frame, in);
        if (recorder)
            recorder->Record(time + FRAME, in);
        time += FRAME;
        in.BeginFrame();
        seen.push_back(FrameState(in));
    }
    if (recorder)
        recorder->Finish(time);
    return seen;
}

std::string Text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class InputRecorderTest : public ::testing::Test
{
  protected:
    void TearDown() override { fs::remove(m_File); }
    fs::path m_File =
        fs::temp_directory_path() / ("starwreck-recorder-" + std::to_string(::getpid()) + ".input");
};

// Odd positions and frame times, several actions in one frame, keys, and moves the frame never shows.
void Hands(int frame, Input& in)
{
    switch (frame)
    {
    case 2:
        in.QueueMove({1.0f / 3.0f, 2.0f / 7.0f});
        break; // the pointer is up: the position still counts
    case 5:
        in.QueuePress({270.123456f, 480.0f});
        in.QueueMove({275.5f, 481.25f}); // overridden by the next move in this frame
        in.QueueMove({276.75f, 482.0f});
        break;
    case 6:
        in.QueueMove({276.75f, 482.0f});
        break; // already there
    case 7:
        in.QueueKey(Key::Left, true);
        break;
    case 9:
        in.QueueRelease({300.0f, 500.0f});
        in.QueuePress({10.0f, 20.0f}); // a tap that lifts and lands in one frame
        in.QueueKey(Key::Space, true);
        in.QueueKey(Key::Left, false);
        break;
    case 64:
        in.QueueRelease({11.0f, 1e-7f});
        break;
    default:
        break;
    }
}

TEST_F(InputRecorderTest, TheRecordingPlaysTheSameInputOnTheSameFrames)
{
    const std::vector<std::string> live = [&]
    {
        InputRecorder recorder(m_File, SessionHeader{99u, "scenes/level.json"});
        return PlayFrames(70, Hands, &recorder);
    }();
    const std::string text = Text(m_File);
    EXPECT_EQ(text.rfind("session seed 99 scene \"scenes/level.json\"\nat ", 0), 0u) << text;
    EXPECT_THAT(text, ::testing::Not(HasSubstr("275.5"))) << "a move the frame never shows is left out";
    // The session line, five frames with input (one line each, then their nine actions), the end.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 5 + 9 + 1) << text;

    InputScript script = InputScript::Load(m_File);
    EXPECT_EQ(script.Header()->Seed, 99u);
    const std::vector<std::string> replayed =
        PlayFrames(70, [&](int frame, Input& in) { script.Feed(frame * FRAME, in); });
    EXPECT_EQ(replayed, live) << text;
}

TEST_F(InputRecorderTest, TheEndLineIsTheLastFrameTimeExactly)
{
    double end = 0.0;
    for (int i = 0; i < 1234; ++i)
        end += FRAME;
    {
        InputRecorder recorder(m_File, SessionHeader{1u, std::nullopt});
        recorder.Finish(end);
    }
    EXPECT_EQ(InputScript::Load(m_File).Duration(), end);
}

TEST_F(InputRecorderTest, WhatAScriptCannotSayBecomesAMoveWithOneWarning)
{
    LogCapture log;
    {
        InputRecorder recorder(m_File, SessionHeader{1u, std::nullopt});
        PlayFrames(
            3,
            [](int frame, Input& in)
            {
                if (frame == 1)
                    in.QueueRelease({5.0f, 6.0f}); // up while up: the mouse went down outside the window
                if (frame == 2)
                {
                    in.QueuePress({7.0f, 8.0f});
                    in.QueuePress({9.0f, 10.0f}); // down while down: a finger and the mouse
                }
            },
            &recorder);
    }
    const InputScript script = InputScript::Load(m_File);
    ASSERT_EQ(script.Actions().size(), 3u);
    EXPECT_EQ(script.Actions()[0].What, InputScript::Kind::Move);
    EXPECT_EQ(script.Actions()[1].What, InputScript::Kind::Press);
    EXPECT_EQ(script.Actions()[2].What, InputScript::Kind::Move);
    EXPECT_EQ(script.Actions()[2].To, glm::vec2(9.0f, 10.0f));
    EXPECT_EQ(log.CountContaining("is recorded as a move"), 1);
}

TEST_F(InputRecorderTest, AFileThatCannotBeWrittenIsNamed)
{
    const fs::path missing = fs::temp_directory_path() / "starwreck-no-such-folder" / "rec.input";
    EXPECT_THAT(
        [&] {
            InputRecorder(missing, SessionHeader{1u, std::nullopt});
        },
        ::testing::ThrowsMessage<InputScriptError>(
            HasSubstr(missing.string() + ": cannot write the recording")));
    // A full disk refuses the very first line.
    EXPECT_THAT(
        [&] {
            InputRecorder("/dev/full", SessionHeader{1u, std::nullopt});
        },
        ::testing::ThrowsMessage<InputScriptError>(HasSubstr("No space left on device")));
}
} // namespace
