// A flush asked for in the middle of a frame writes the state the frame ends with, before the frame returns:
// the file never holds half of a frame's changes, and "saved at once" still means within that frame.
// A flush asked for between frames (the application going to the background, a quit) is written at once.

#include "support/SavedState.h"
#include "support/TestEngine.h"

#include "platform/data/Fields.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Component.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <unistd.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace
{
// Saves "before" = n, asks for a flush, then saves "after" = n in Update and "late" = n in LateUpdate, as
// a mining hit does when the node it empties finishes a step of the tutorial before the ore is carried.
class MidFrameFlusher : public Component
{
  public:
    static void Describe(Fields<MidFrameFlusher>&) {}
    static void Register() { RegisterType<MidFrameFlusher>("MidFrameFlusher"); }

    int Frame = 0;
    bool Flushes = true;
    bool FlushAnswer = false;

    void Update() override
    {
        ++Frame;
        Store().SetInt("before", Frame);
        if (Flushes)
            FlushAnswer = Store().Flush();
        Store().SetInt("after", Frame);
    }
    void LateUpdate() override { Store().SetInt("late", Frame); }
};

class FrameFlushTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MidFrameFlusher::Register();
        m_Dir = fs::temp_directory_path() / ("starwreck-frame-flush-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        EngineServices services;
        services.Store = PreferenceStore::Open(m_Dir / "save.sqlite");
        m_Engine = std::make_unique<TestEngine>(std::move(services));
        m_Engine->Load(R"({"objects": [{"name": "A", "components": [{"type": "MidFrameFlusher"}]}]})");
    }
    void TearDown() override
    {
        m_Engine.reset();
        fs::remove_all(m_Dir);
    }

    // The rows on disk, as a kill at this moment would leave them.
    std::map<std::string, int> OnDisk() const
    {
        std::map<std::string, int> rows;
        for (const auto& [key, value] : ReadSavedState(m_Dir / "save.sqlite", m_Dir / "copy").Entries)
            rows[key] = std::get<int>(value);
        return rows;
    }
    MidFrameFlusher& Flusher() { return m_Engine->Component<MidFrameFlusher>("A"); }
    PreferenceStore& Store() { return m_Engine->Get().Store(); }

    fs::path m_Dir;
    std::unique_ptr<TestEngine> m_Engine;
};

TEST_F(FrameFlushTest, AFlushAskedForInsideAFrameWritesTheStateTheFrameEndsWithBeforeItReturns)
{
    for (int frame = 1; frame <= 3; ++frame)
    {
        m_Engine->Frames(1);
        const std::map<std::string, int> expected{{"after", frame}, {"before", frame}, {"late", frame}};
        EXPECT_EQ(OnDisk(), expected) << "after frame " << frame;
        EXPECT_EQ(Store().PendingChanges(), 0u);
        EXPECT_TRUE(Flusher().FlushAnswer);
    }
    EXPECT_EQ(Store().Commits(), 3u) << "one write per frame that asked, however often it asked";
}

TEST_F(FrameFlushTest, WithoutAFlushPointTheFileWaitsForTheAutosave)
{
    Flusher().Flushes = false;
    m_Engine->Frames(10);
    EXPECT_TRUE(OnDisk().empty());
    EXPECT_EQ(Store().PendingChanges(), 3u);
}

TEST_F(FrameFlushTest, AFlushAskedForBetweenFramesIsWrittenAtOnce)
{
    Flusher().Flushes = false;
    m_Engine->Frames(2);
    Store().SetInt("between", 7);
    EXPECT_FALSE(Store().FlushesHeld());
    EXPECT_TRUE(Store().Flush());
    EXPECT_EQ(OnDisk(),
              (std::map<std::string, int>{{"after", 2}, {"before", 2}, {"between", 7}, {"late", 2}}));

    // The application going to the background writes what the frames left pending, there and then.
    m_Engine->Frames(1);
    m_Engine->Get().SetPaused(true);
    EXPECT_EQ(OnDisk().at("late"), 3);
}

TEST_F(FrameFlushTest, HoldsNestAndOnlyTheLastOneToEndWrites)
{
    Store().SetInt("x", 1);
    {
        PreferenceStore::FlushHold outer(Store());
        {
            PreferenceStore::FlushHold inner(Store());
            EXPECT_TRUE(Store().Flush());
        }
        EXPECT_TRUE(OnDisk().empty()) << "still inside the outer unit of work";
        Store().SetInt("y", 2);
    }
    EXPECT_EQ(OnDisk(), (std::map<std::string, int>{{"x", 1}, {"y", 2}}));
}

TEST_F(FrameFlushTest, WorkEndedByAnExceptionWritesNothingUntilTheNextFlush)
{
    Store().SetInt("x", 1);
    try
    {
        PreferenceStore::FlushHold hold(Store());
        EXPECT_TRUE(Store().Flush());
        Store().SetInt("y", 2);
        throw std::runtime_error("a handler failed halfway");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_TRUE(OnDisk().empty()) << "the half-done work is not written";
    EXPECT_TRUE(Store().Flush());
    EXPECT_EQ(OnDisk(), (std::map<std::string, int>{{"x", 1}, {"y", 2}}));
}
} // namespace
