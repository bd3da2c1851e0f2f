// The small animators: the alpha fade's run (its callbacks, the way back from where the counter ended,
// callbacks replaced by a later run) and the per-frame formulas of the others.

#include "support/TestEngine.h"

#include "game/GameTypes.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/data/AssetLibrary.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "presentation/AlphaAnimator.h"
#include "presentation/Popup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
// Adds up exactly in binary, so the frame counts below are exact.
constexpr float DT = 0.0625f;

// An object with an Image and an AlphaAnimator. The three colour values differ from each other and
// from the alpha, so a fade that touched more than the alpha would show.
nlohmann::json Fader(const std::string& name, nlohmann::json settings)
{
    // Added here so each test passes only the settings it cares about; those left out keep the
    // component's defaults.
    settings["type"] = "AlphaAnimator";
    return {{"name", name}, {"components", {{{"type", "Image"}, {"color", {0.2, 0.4, 0.6, 1.0}}}, settings}}};
}

class AlphaAnimatorTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void Load(nlohmann::json settings)
    {
        t.Get().LoadScene({{"objects",
                            {Fader("Fade", std::move(settings)),
                             {{"name", "Host"}, {"components", {{{"type", "Popup"}}}}}}}},
                          "fade.json");
        // Starts the components, so a run begun by a test has its first step at a known moment.
        t.Frames(1, DT);
    }
    // Starts a run on another component, as the game does.
    void Run(std::function<void()> onPing, std::function<void()> onFinish)
    {
        // The routine belongs to the popup on "Host", while its state and callbacks stay on the
        // AlphaAnimator. The timing must not depend on which component hosts it.
        t.Component<Popup>("Host").StartRoutine(
            t.Component<AlphaAnimator>("Fade").Animate(std::move(onPing), std::move(onFinish)));
    }
    std::function<void()> Note(const std::string& what)
    {
        // The frame number is read when the callback runs, so an entry such as "ping @8" gives the
        // frame in which it came.
        return [this, what] { journal.push_back(what + " @" + std::to_string(frame)); };
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // Counted before the frame runs, so a callback raised inside the frame already sees
            // its number.
            ++frame;
            t.Frames(1, DT);
        }
    }
    glm::vec4 Colour() { return t.Component<Image>("Fade").color; }

    TestEngine t;
    int frame = 0; // frames since the run started
    std::vector<std::string> journal;
};

TEST_F(AlphaAnimatorTest, WithoutPingPongItFadesOverItsDurationThenPingsAndFinishesInOneFrame)
{
    Load({{"m_Duration", 0.5}, {"m_From", 0.25}, {"m_To", 0.75}});
    Run(Note("ping"), Note("finish"));
    // One step is 0.0625 / 0.5 = 0.125 of the fade, so the alpha is already 0.3125 before a frame
    // has been counted.
    EXPECT_FLOAT_EQ(Colour().w, 0.25f + 0.5f * 0.125f) << "the first step runs inside the start";

    Frames(3);
    EXPECT_FLOAT_EQ(Colour().w, 0.25f + 0.5f * 0.5f);
    // A colour set from outside during the run is overwritten: each step writes the red, green and
    // blue read at the start along with the new alpha.
    t.Component<Image>("Fade").SetColor({1, 0, 0, 1});
    Frames(4);
    // At frame 7 the eighth step has brought the alpha to 0.75, but the run notices its end only
    // in the next frame, so nothing has been called yet.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Colour(), glm::vec4(0.2f, 0.4f, 0.6f, 0.75f)) << "the colour read at the start stays";
    Frames(1);
    EXPECT_THAT(journal, ElementsAre("ping @8", "finish @8"));
}

TEST_F(AlphaAnimatorTest, WithPingPongItPingsAtTheTopAndFinishesAfterThePauseAndTheWayBack)
{
    // 0.3 s is not a whole number of frames: the way up overshoots to 0.3125 and the way back starts there.
    Load({{"m_Duration", 0.3},
          {"m_From", 0},
          {"m_To", 1},
          {"m_DoPingPong", true},
          {"m_PingPongWaitTime", 0.25}});
    std::vector<float> alphas;
    Run(Note("ping"), Note("finish"));
    // The limit of 20 frames keeps a run that never finishes from hanging the test; the journal
    // check below then fails instead.
    for (int i = 0; i < 20 && journal.size() < 2; ++i)
    {
        Frames(1);
        alphas.push_back(Colour().w);
    }
    // The start and frames 1 to 4 make five steps, 0.3125 s, and frame 5 pings. The 0.25 s pause
    // takes 4 frames, so frame 9 steps back first, frame 13 reaches 0 and frame 14 finishes.
    EXPECT_THAT(journal, ElementsAre("ping @5", "finish @14"));
    // Frames 6..8 wait at the top; frame 9 steps back from 0.3125 to 0.25.
    EXPECT_FLOAT_EQ(alphas[7], 1.0f);
    // Had the way back started from 0.3 instead of the overshoot, this would be 0.2375 / 0.3.
    EXPECT_FLOAT_EQ(alphas[8], 0.25f / 0.3f);
    EXPECT_FLOAT_EQ(alphas.back(), 0.0f);
}

TEST_F(AlphaAnimatorTest, ASecondRunReplacesTheCallbacksOfTheFirst)
{
    Load({{"m_Duration", 0.25}});
    Run(Note("first ping"), Note("first finish"));
    // The first run has made 3 of its 4 steps when the second one starts.
    Frames(2);
    Run(Note("second ping"), Note("second finish"));
    Frames(8);
    // Both runs play to their end, the first at frame 4 and the second at frame 6. The callbacks
    // are kept on the component, not with the run, so the first run also calls the second pair.
    EXPECT_THAT(journal,
                ElementsAre("second ping @4", "second finish @4", "second ping @6", "second finish @6"));
}

TEST_F(AlphaAnimatorTest, AnimateFromStartRunsOneFadeByItselfAndWithoutAnImageKeepsItsTiming)
{
    Load({{"m_Duration", 0.25}, {"m_From", 1}, {"m_To", 0}, {"m_AnimateFromStart", true}});
    // With the frame in Load this makes 6, enough for the 0.25 s fade to end without a test
    // starting it.
    t.Frames(5, DT);
    EXPECT_FLOAT_EQ(Colour().w, 0.0f);

    TestEngine bare;
    // In place before the load, because the missing Image is reported while the scene is loading.
    LogCapture log;
    bare.Get().LoadScene(
        {{"objects",
          {{{"name", "Bare"}, {"components", {{{"type", "AlphaAnimator"}, {"m_Duration", 0.125}}}}}}}},
        "bare.json");
    EXPECT_TRUE(log.Contains(
        "Component AlphaAnimator on 'Bare' needs an Image on the same object; add one in the scene file."));
    bare.Frames(1, DT);
    AlphaAnimator& fade = bare.Component<AlphaAnimator>("Bare");
    bool finished = false;
    // The ping callback is empty, so the run has to cope with a function that cannot be called.
    // 0.125 s takes two steps, the start and frame 1, and frame 2 finishes.
    fade.StartRoutine(fade.Animate({}, [&] { finished = true; }));
    bare.Frames(2, DT);
    EXPECT_TRUE(finished) << "the fade the revival waits for still ends";
}

// The others: each case builds one object, runs some frames and compares its pose with the formula.
class FamilyTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected, const std::string& what)
{
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f) << what;
}

TEST_F(FamilyTest, EachFollowsItsFormula)
{
    const int n = 7;
    // 7 * 0.0625 = 0.4375 s, a time at which none of the formulas is at its starting value. The
    // checks below work from this t.
    const float t = n * DT;
    const struct
    {
        const char* Name;
        nlohmann::json Object;
        std::function<void(SceneNode&)> Check;
    } cases[] = {
        {"LoopRotationSinusoid",
         {{"rotation", {0, 30, 0}},
          {"components", {{{"type", "LoopRotationSinusoid"}, {"speed", {1, 2, 0.5}}, {"angle", 10}}}}},
         [&](SceneNode& node)
         {
             // Each axis swings at its own speed, with 10 degrees as the reach for all three,
             // added to the angles the object was placed with.
             const glm::vec3 swing(std::sin(t), std::sin(2 * t), std::sin(0.5f * t));
             ExpectSameRotation(node.LocalRotation(), Math::FromEuler(glm::vec3(0, 30, 0) + 10.0f * swing),
                                "rotation");
         }},
        {"LoopScaleSinusoidStrecth",
         {{"scale", {1, 2, 0.5}},
          {"components", {{{"type", "LoopScaleSinusoidStrecth"}, {"speed", 2}, {"scaleMultiplier", 3}}}}},
         [&](SceneNode& node)
         {
             // Runs between 0 and 1 and is about 0.82 here. X and z grow by it while y grows by
             // the rest: with a multiplier of 3 the scale goes from (1, 2, 0.5) to about (2.64,
             // 2.72, 1.32).
             const float a = 0.5f * std::cos(2 * t) + 0.5f;
             ExpectNear(node.LocalScale(), {1 + a * 2, 2 + (1 - a) * 4, 0.5f + a * 1}, "scale");
         }},
        {"cycleTYsinAnim",
         {{"position", {1, 2, 3}},
          {"components", {{{"type", "cycleTYsinAnim"}, {"frequency", 3}, {"magnitude", 0.5}}}}},
         [&](SceneNode& node) {
             // The offset of 3, 1 and 1 is added to the placed position and only y moves:
             // sin(1.3125) * 0.5 is about 0.48, so y is near 3.48.
             ExpectNear(node.LocalPosition(), {1 + 3, 2 + 1 + std::sin(t * 3) * 0.5f, 3 + 1}, "position");
         }},
        {"rotateObjectAnim",
         {{"rotation", {90, 0, 0}}, {"components", {{{"type", "rotateObjectAnim"}, {"objVel_RZ", 40}}}}},
         [&](SceneNode& node)
         {
             // About its own z axis, which the 90° turn about x has laid along the world's y.
             ExpectSameRotation(node.LocalRotation(),
                                Math::FromEuler({90, 0, 0}) * Math::FromEuler({0, 0, 40 * t}), "own axes");
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new engine for each case, so its clock starts at zero and t holds for every formula.
        TestEngine engine;
        nlohmann::json object = c.Object;
        object["name"] = "Animated";
        engine.Get().LoadScene({{"objects", {object}}}, "family.json");
        // The frame an animator starts in already counts toward its time, so all 7 frames go into
        // t.
        engine.Frames(n, DT); // each starts in the first of them
        c.Check(engine.Object("Animated").Node());
    }
}

TEST_F(FamilyTest, TheBobbingDefaultsSitThreeAlongXOneAlongZAndBetweenPointNineAndOneAndATenthUp)
{
    TestEngine engine;
    engine.Get().LoadScene(
        {{"objects",
          {{{"name", "Bob"}, {"position", {5, 0, -2}}, {"components", {{{"type", "cycleTYsinAnim"}}}}}}}},
        "bob.json");
    // Both begin outside the possible range, so the first frame replaces them.
    float low = 10, high = -10;
    // Two seconds at 60 frames a second, long enough for the default bobbing to reach both ends.
    // Samples may miss the exact peak, hence the tolerance of 0.001.
    for (int i = 0; i < 120; ++i)
    {
        engine.Frames(1, 1.0f / 60.0f);
        const glm::vec3 p = engine.Object("Bob").Node().LocalPosition();
        EXPECT_FLOAT_EQ(p.x, 8.0f);
        EXPECT_FLOAT_EQ(p.z, -1.0f);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    EXPECT_NEAR(low, 0.9f, 1e-3f);
    EXPECT_NEAR(high, 1.1f, 1e-3f);
}

TEST_F(FamilyTest, TheScaleStartsWithXAndZSwollenAndYAsPlaced)
{
    TestEngine engine;
    // The very low speed keeps the cosine at about 1 in the first frame. The multiplier is left at
    // its default, which doubles x from 2 to 4 and z from 4 to 8 while y stays 3.
    engine.Get().LoadScene({{"objects",
                             {{{"name", "Blob"},
                               {"scale", {2, 3, 4}},
                               {"components", {{{"type", "LoopScaleSinusoidStrecth"}, {"speed", 0.001}}}}}}}},
                           "blob.json");
    engine.Frames(1, DT);
    ExpectNear(engine.Object("Blob").Node().LocalScale(), {4, 3, 8}, "phase 0");
}

TEST_F(FamilyTest, RandomSpeedsStayFromOneToOnePointOneAndDiffer)
{
    TestEngine engine;
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 8; ++i)
        objects.push_back({{"name", "Model " + std::to_string(i)},
                           {"components", {{{"type", "Animator"}}, {{"type", "animatorRandomSpeed"}}}}});
    engine.Get().LoadScene({{"objects", objects}}, "speeds.json");
    engine.Frames(1, DT);
    std::vector<float> speeds;
    for (int i = 0; i < 8; ++i)
        speeds.push_back(engine.Component<Animator>("Model " + std::to_string(i)).Speed());
    for (float s : speeds)
    {
        EXPECT_GE(s, 1.0f);
        EXPECT_LE(s, 1.1f);
    }
    // The range alone would also pass if every model had the same speed, so the slowest and the
    // fastest of the eight must differ.
    EXPECT_NE(*std::min_element(speeds.begin(), speeds.end()),
              *std::max_element(speeds.begin(), speeds.end()));
}

TEST_F(FamilyTest, TheTilingAnimatorScrollsTheSharedMaterialFromZero)
{
    TestEngine engine;
    auto asset = std::make_unique<MaterialAsset>();
    asset->SetName("Belt");
    // An offset far from zero, to show that the animator sets the offset from its own time and
    // does not add to what the material held.
    asset->mainTextureOffset = {5, 5};
    // The library takes over the asset, and this reference stays on the object in it. It is added
    // before the scene loads because the component finds the material by the name "Belt".
    auto& belt = static_cast<MaterialAsset&>(engine.Get().Assets().Add(std::move(asset)));
    engine.Get().LoadScene(
        {{"objects",
          {{{"name", "Scroller"},
            {"components",
             {{{"type", "MaterialTilingAnimator"}, {"m_Material", "Belt"}, {"m_Speed", {0.5, -2}}}}}}}}},
        "belt.json");
    engine.Frames(4, DT);
    // 4 frames are 0.25 s, so x is 0.125 and y is -0.5. Reading them through the reference shows
    // that the shared material itself moved, not a copy.
    EXPECT_FLOAT_EQ(belt.mainTextureOffset.x, 4 * DT * 0.5f);
    EXPECT_FLOAT_EQ(belt.mainTextureOffset.y, 4 * DT * -2.0f);
}
} // namespace
