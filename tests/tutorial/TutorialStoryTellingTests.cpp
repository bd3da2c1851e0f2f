/*
 * Runs a story object through whole engine frames and checks what it types, when it completes, how
 * it fades and when it is marked as told. Load builds a scene with the story component and a
 * hidden text panel, then subscribes to its completion; Frame moves a counter and the engine on
 * together, so expectations are written as frame numbers counted from 1. The completion callback
 * records the frame, the stored flag and the panel's alpha at that moment, before the rest of the
 * frame changes them. A test that tells a second story needs a new engine and reset counters
 * before it loads again.
 */
#include "../resources/EconomyTestSupport.h"

#include "platform/render/CanvasGroup.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "tutorial/TutorialStoryTelling.h"

#include <gtest/gtest.h>

namespace
{
// Frames of 1/16 s and 16 characters per second: one character per frame, with exact clock sums.
constexpr float DT = 0.0625f;

class StoryTellingTest : public testing::Test
{
  protected:
    void Load(const nlohmann::json& story, float textSpeed = 16.0f)
    {
        // In these brace lists nlohmann::json makes an object when each element is a pair led by a
        // string, and an array otherwise. The extra pair of braces around a single object or
        // component is what keeps it a one-element list.
        const nlohmann::json scene = {
            {"objects",
             {{{"name", "Story"},
               {"components",
                {{{"type", "TutorialStoryTelling"},
                  {"m_Story", story},
                  {"m_Content", "Panel"},
                  {"m_Label", "Text"},
                  {"m_TextSpeed", textSpeed},
                  {"m_CanvasGroup", "Panel"}}}},
               {"children",
                {{{"name", "Panel"},
                  {"active", false},
                  {"components", {{{"type", "CanvasGroup"}}}},
                  {"children", {{{"name", "Text"}, {"components", {{{"type", "TextLabel"}}}}}}}}}}}}}};
        m_Engine->LoadScene(scene, "story.json");
        m_Story = FindAny(m_Engine->GetScene(), "Story")->GetComponent<TutorialStoryTelling>();
        // Subscribed after loading but before the first frame, so the completion of an empty story
        // in frame 1 is still recorded.
        m_Story->OnCompleted.Subscribe(
            [this]
            {
                m_CompletedAtFrame = m_Frame;
                m_FlagAtCompletion = m_Engine->Store().GetInt(TutorialStoryTelling::SAVE_KEY);
                m_AlphaAtCompletion = Group().Alpha();
            });
    }
    void Frame()
    {
        // Counted before the engine runs, so a completion raised inside the first frame reads 1,
        // and one raised between frames reads the last frame run.
        ++m_Frame;
        m_Engine->Frame(DT);
    }
    int FramesUntilCompleted()
    {
        // The limit of 500 frames (31.25 s) ends the loop when the story never completes; the
        // result is then -1, which fails the caller's comparison. A completion already recorded
        // returns at once.
        while (m_CompletedAtFrame < 0 && m_Frame < 500)
            Frame();
        return m_CompletedAtFrame;
    }
    std::string Text() { return FindAny(m_Engine->GetScene(), "Text")->GetComponent<TextLabel>()->Text(); }
    CanvasGroup& Group() { return *FindAny(m_Engine->GetScene(), "Panel")->GetComponent<CanvasGroup>(); }
    static nlohmann::json Part(const std::string& message, float duration, bool instant)
    {
        return {{"m_Message", message}, {"m_Duration", duration}, {"m_Instant", instant}};
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    TutorialStoryTelling* m_Story = nullptr;
    int m_Frame = 0;
    int m_CompletedAtFrame = -1;
    int m_FlagAtCompletion = -1;
    float m_AlphaAtCompletion = -1.0f;
};

TEST_F(StoryTellingTest, AToldStoryTurnsItselfOffAtStart)
{
    m_Engine->Store().SetInt(TutorialStoryTelling::SAVE_KEY, 1);
    // json::array keeps a single part a list of one, whatever the brace rules would make of it.
    Load(nlohmann::json::array({Part("Hello", 1, true)}));
    Frame();
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Story")->ActiveSelf());
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Panel")->ActiveSelf());
    // A story that did run would complete in frame 17 (1 + 16 frames for its one second), well
    // within these 100.
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_EQ(m_CompletedAtFrame, -1);
}

TEST_F(StoryTellingTest, OnlyAStoredOneCountsAsTold)
{
    for (int stored : {0, 2, -1})
    {
        m_Engine = MakeEngine();
        // Without this reset FramesUntilCompleted would return the previous round's frame without
        // running the new story.
        m_Frame = 0;
        m_CompletedAtFrame = -1;
        m_Engine->Store().SetInt(TutorialStoryTelling::SAVE_KEY, stored);
        Load(nlohmann::json::array({Part("Hi", 0.25f, true)}));
        EXPECT_FALSE(m_Story->Completed()) << stored;
        EXPECT_EQ(FramesUntilCompleted(), 1 + 4) << stored;
    }
}

TEST_F(StoryTellingTest, TypesOneTextUnitPerIntervalThenHolds)
{
    Load(nlohmann::json::array({Part("Hey", 0.5f, false), Part("Go!", 0.25f, true)}));
    Frame();
    EXPECT_TRUE(FindAny(m_Engine->GetScene(), "Panel")->ActiveSelf());
    std::vector<std::string> seen{Text()};
    for (int i = 0; i < 10; ++i)
    {
        Frame();
        seen.push_back(Text());
    }
    // Complete one interval after its last character, then held for 0.5 s (8 frames).
    EXPECT_EQ(seen, (std::vector<std::string>{"H", "He", "Hey", "Hey", "Hey", "Hey", "Hey", "Hey", "Hey",
                                              "Hey", "Hey"}));
    // Frame 12: characters in frames 1 to 3, the message complete in frame 4, then 8 frames of
    // holding. The next part replaces the text in the frame where the hold ends.
    Frame();
    EXPECT_EQ(Text(), "Go!");
}

TEST_F(StoryTellingTest, ATypedMessageTakesOneIntervalPerUnitMoreThanAnInstantOne)
{
    Load(nlohmann::json::array({Part("Hello", 0.5f, false)}));
    const int typed = FramesUntilCompleted();
    m_Engine.reset();
    m_Engine = MakeEngine();
    m_Frame = 0;
    m_CompletedAtFrame = -1;
    Load(nlohmann::json::array({Part("Hello", 0.5f, true)}));
    const int instant = FramesUntilCompleted();
    // Five characters at one interval each: the typed story completes in frame 14, the instant one
    // in frame 9.
    EXPECT_EQ(typed - instant, 5);
    EXPECT_EQ(instant, 1 + 8); // started in frame 1, then 0.5 s of 1/16 s frames
}

TEST_F(StoryTellingTest, CompletesBeforeTheFadeAndSavesOnlyAfterIt)
{
    Load(nlohmann::json::array({Part("Hi", 0.25f, true)}));
    const int completed = FramesUntilCompleted();
    EXPECT_EQ(m_FlagAtCompletion, 0);
    EXPECT_EQ(m_AlphaAtCompletion, 1.0f);
    EXPECT_FLOAT_EQ(Group().Alpha(), 1.0f - DT / 2.0f); // the fade's first step runs in the same frame
    // The first step took 1/32 off the alpha, so at that rate the fade needs 32 steps. The first
    // ran in the completion frame, which puts the last at completed + 31; the object must still be
    // active and the flag unset there.
    while (m_Frame < completed + 31)
        Frame();
    EXPECT_TRUE(FindAny(m_Engine->GetScene(), "Story")->ActiveSelf()) << "quitting now would tell it again";
    EXPECT_NE(m_Engine->Store().GetInt(TutorialStoryTelling::SAVE_KEY), 1);
    for (int i = 0; i < 2; ++i)
        Frame();
    EXPECT_EQ(Group().Alpha(), 0.0f);
    EXPECT_EQ(m_Engine->Store().GetInt(TutorialStoryTelling::SAVE_KEY), 1);
    EXPECT_EQ(m_Engine->Store().PendingChanges(), 0u) << "the flag is saved at once";
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Story")->ActiveSelf());
}

TEST_F(StoryTellingTest, AnEmptyTypedPartKeepsThePreviousTextAndOnlyWaits)
{
    Load(nlohmann::json::array({Part("Ok", 0.25f, true), Part("", 0.5f, false)}));
    const int completed = FramesUntilCompleted();
    EXPECT_EQ(Text(), "Ok");
    // 13 frames: the start, 4 for the first hold and 8 for the second. The empty part adds no
    // typing interval, though it is not instant.
    EXPECT_EQ(completed, 1 + 4 + 8);
}

TEST_F(StoryTellingTest, AnEmptyStoryCompletesAtOnce)
{
    Load(nlohmann::json::array());
    Frame();
    EXPECT_EQ(m_CompletedAtFrame, 1);
}

// A tap mid-story ends it there as its last part would: completed at once, no more typing, the fade and
// then the flag. A tap once it has completed (fading, or told in an earlier run) changes nothing.
TEST_F(StoryTellingTest, SkipEndsTheStoryAtOnceAndOnlyOnce)
{
    int completions = 0;
    Load(nlohmann::json::array({Part("Hello there", 1.0f, false), Part("Go!", 1.0f, true)}));
    m_Story->OnCompleted.Subscribe([&] { ++completions; });
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Text(), "Hel");
    // Called between frames, so the callback runs inside Skip and records frame 3, the last one
    // run.
    m_Story->Skip();
    EXPECT_EQ(m_CompletedAtFrame, 3) << "completed in the frame of the tap";
    EXPECT_EQ(m_FlagAtCompletion, 0);
    Frame();
    EXPECT_EQ(Text(), "Hel") << "the typing stopped";
    const float fading = Group().Alpha();
    EXPECT_LT(fading, 1.0f);
    m_Story->Skip(); // a second tap while it fades
    Frame();
    EXPECT_LT(Group().Alpha(), fading) << "the fade goes on, not from the start";
    // Longer than the 32-step fade, so the flag and the switch-off have happened by the end.
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(m_Engine->Store().GetInt(TutorialStoryTelling::SAVE_KEY), 1);
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Story")->ActiveSelf());
    EXPECT_NE(Text(), "Go!") << "the parts after the tap are never shown";

    // Told in an earlier run: the story is off, and a tap raises nothing.
    m_Engine = MakeEngine();
    m_Frame = 0;
    m_CompletedAtFrame = -1;
    m_Engine->Store().SetInt(TutorialStoryTelling::SAVE_KEY, 1);
    Load(nlohmann::json::array({Part("Hi", 1.0f, true)}));
    Frame();
    m_Story->Skip();
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(m_CompletedAtFrame, -1);
}

TEST_F(StoryTellingTest, CharactersBeyondTheBasicPlaneTakeTwoUnitsAndAppearWhole)
{
    Load(nlohmann::json::array({Part("a\xF0\x9F\x9A\x80", 1.0f, false)})); // "a" and a rocket
    std::vector<std::string> seen;
    // In UTF-16 the rocket is a surrogate pair, hence two units. Frame 2 reaches its first half
    // and still shows just "a"; frame 3 completes the pair and shows the whole character.
    for (int i = 0; i < 3; ++i)
    {
        Frame();
        seen.push_back(Text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "a\xF0\x9F\x9A\x80"}));
}
} // namespace
