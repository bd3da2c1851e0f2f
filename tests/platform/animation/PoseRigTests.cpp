// The pose rig on a small jointed figure: what each parameter and trigger does to the limbs, and that
// every change blends in over the blend time instead of snapping.

#include "../../resources/EconomyTestSupport.h"

#include "platform/animation/Animator.h"
#include "platform/animation/PoseRig.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Loads a small jointed figure from JSON, drives it only through its Animator, steps the engine by
// a fixed time and reads the pose back from the scene nodes. The rig itself is never called:
// parameters, triggers and layer weights go in, local rotations and positions come out. The
// expected numbers all follow from the rig values in FigureScene together with this step, so a
// change to either means working the expectations out again. The setup test at the end builds its
// own engine, because it needs the figure without an Animator.
constexpr float STEP = 0.05f; // with a blend time of 0.25 s, a blend takes five frames

nlohmann::json Limb(const std::string& name, glm::vec3 at, nlohmann::json children = nlohmann::json::array())
{
    // A brace list becomes a JSON object only when each element is a pair that starts with a
    // string; other lists, such as the three coordinates, become arrays.
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"children", children}};
}

nlohmann::json FigureScene()
{
    // Round values keep the sums easy: the walk bob is zero so that it cannot disturb the body
    // height, and each pose turns about x alone, which is the one angle Pitch reads.
    nlohmann::json rig = {{"type", "PoseRig"},
                          {"m_Body", "Body"},
                          {"m_Torso", "Torso"},
                          {"m_LeftArm", "Left Arm"},
                          {"m_RightArm", "Right Arm"},
                          {"m_LeftLeg", "Left Leg"},
                          {"m_RightLeg", "Right Leg"},
                          {"m_BlendTime", 0.25},
                          {"m_StrideLength", 2},
                          {"m_FullStrideSpeed", 4},
                          {"m_LegSwing", 30},
                          {"m_ArmSwing", 20},
                          {"m_WalkBob", 0},
                          {"m_FlyBobHeight", 0.1},
                          {"m_FlyBobPeriod", 2},
                          {"m_RecoilAngle", 20},
                          {"m_RecoilTime", 0.2},
                          {"m_FlyPose", {{"m_BodyOffset", {0, 0.4, 0}}}},
                          {"m_DeadPose", {{"m_Body", {80, 0, 0}}, {"m_BodyOffset", {0, 0.3, 0}}}},
                          {"m_GunReady", {-40, 0, 0}},
                          {"m_GunAim", {-60, 0, 0}}};
    nlohmann::json arms = {Limb("Left Arm", {-0.4f, 0.7f, 0}), Limb("Right Arm", {0.4f, 0.7f, 0})};
    nlohmann::json body = Limb("Body", {0, 0, 0},
                               {Limb("Torso", {0, 0.6f, 0}, arms), Limb("Left Leg", {-0.15f, 0.6f, 0}),
                                Limb("Right Leg", {0.15f, 0.6f, 0})});
    // The Animator has to stay the first component, since the setup test removes it by index 0.
    // Layer 1 starts at weight 0, so the gun pose has no effect until a test raises it.
    return {{"objects",
             {{{"name", "Figure"},
               {"components", {{{"type", "Animator"}, {"m_LayerWeights", {1, 0}}}, rig}},
               {"children", {body}}}}}};
}

// A limb's turn about its own x axis, in degrees from -180 to 180 (positive swings a hanging limb back).
float Pitch(const SceneNode& limb)
{
    const float pitch = Math::ToEuler(limb.LocalRotation()).x;
    // An angle of 340 becomes -20, so a forward swing compares as a small negative number and its
    // size can be taken with abs.
    return pitch > 180.0f ? pitch - 360.0f : pitch;
}

class PoseRigTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The scene owns the Animator, so the plain pointer is good for as long as m_Engine keeps
        // this scene. One frame passes before the test body begins.
        m_Engine->LoadScene(FigureScene(), "figure.json");
        m_Animator = FindAny(m_Engine->GetScene(), "Figure")->GetComponent<Animator>();
        Frames(1);
    }
    void Frames(int n) { RunFrames(*m_Engine, n, STEP); }
    // Looks the node up afresh on each call and dereferences the result, so the name must be one
    // that FigureScene uses.
    SceneNode& Node(const std::string& name) { return FindAny(m_Engine->GetScene(), name)->Node(); }
    // The largest swing of a limb over `frames` frames, and whether the legs always mirrored each other.
    float Sweep(const std::string& limb, int frames, bool* mirrored = nullptr)
    {
        float largest = 0.0f;
        for (int i = 0; i < frames; ++i)
        {
            Frames(1);
            largest = std::max(largest, std::abs(Pitch(Node(limb))));
            // Mirrored legs have opposite angles, so their sum is zero. The flag is only ever
            // cleared here; the caller must set it to true beforehand.
            if (mirrored && std::abs(Pitch(Node("Left Leg")) + Pitch(Node("Right Leg"))) > 1e-3f)
                *mirrored = false;
        }
        return largest;
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    Animator* m_Animator = nullptr;
};

TEST_F(PoseRigTest, DeadIsConsumedAndTheFallBlendsInThenReviveStandsBackUp)
{
    m_Animator->SetTrigger("Dead");
    Frames(1);
    EXPECT_FALSE(m_Animator->IsTriggerSet("Dead"));
    // One frame is 0.05 of 0.25 s, a fifth of the blend: 80 / 5 = 16 degrees, and the height is
    // 0.3 / 5 = 0.06.
    EXPECT_NEAR(Pitch(Node("Body")), 16.0f, 0.01f) << "a fifth of the way, not snapped";
    EXPECT_NEAR(Node("Body").LocalPosition().y, 0.06f, 1e-4f);
    Frames(4);
    EXPECT_NEAR(Pitch(Node("Body")), 80.0f, 0.01f);
    EXPECT_NEAR(Node("Body").LocalPosition().y, 0.3f, 1e-4f);
    Frames(10);
    EXPECT_NEAR(Pitch(Node("Body")), 80.0f, 0.01f) << "lying stays lying";

    m_Animator->SetTrigger("Revive");
    Frames(1);
    EXPECT_FALSE(m_Animator->IsTriggerSet("Revive"));
    // The way back is blended at the same rate: 80 - 16 = 64 degrees after one frame.
    EXPECT_NEAR(Pitch(Node("Body")), 64.0f, 0.01f);
    Frames(4);
    EXPECT_NEAR(Pitch(Node("Body")), 0.0f, 0.01f);
    EXPECT_NEAR(Node("Body").LocalPosition().y, 0.0f, 1e-4f);
}

TEST_F(PoseRigTest, LegsSwingAgainstEachOtherAsFarAsTheSpeedAsks)
{
    struct Case
    {
        float Speed, Swing;
    };
    // Swing grows with speed up to m_FullStrideSpeed: 30 * 1/4 = 7.5 and 30 * 3/4 = 22.5, while
    // speed 8 is beyond 4 and stays at the full 30.
    for (const Case& c : {Case{1, 7.5f}, Case{3, 22.5f}, Case{8, 30}})
    {
        m_Animator->SetFloat("Speed", c.Speed);
        // Five frames let the change from the previous speed blend out, so the sweep does not
        // measure a mixture of two swings.
        Frames(5);
        bool mirrored = true;
        // Two seconds cover a whole stride at every speed here; the sampled peak may fall short a little.
        const float swing = Sweep("Left Leg", 40, &mirrored);
        EXPECT_LE(swing, c.Swing + 1e-3f) << "speed " << c.Speed;
        // At speed 8 a stride of length 2 takes 0.25 s, which is only five samples. For a sine
        // swing these can miss the peak by up to about 5 percent, hence the lower bound of 93.
        EXPECT_GE(swing, c.Swing * 0.93f) << "speed " << c.Speed;
        EXPECT_TRUE(mirrored);
    }
    m_Animator->SetFloat("Speed", 0.0f);
    Frames(5);
    EXPECT_NEAR(Pitch(Node("Left Leg")), 0.0f, 1e-3f);
    EXPECT_NEAR(Pitch(Node("Right Arm")), 0.0f, 1e-3f);
}

TEST_F(PoseRigTest, FlyingRisesOverTheBlendTimeThenBobsAroundTheFlyPose)
{
    m_Animator->SetBool("Is Flying", true);
    Frames(1);
    EXPECT_LT(Node("Body").LocalPosition().y, 0.15f) << "not snapped up";
    Frames(4);
    // Both start outside the reachable heights, so the first sample replaces them.
    float low = 1.0f, high = -1.0f;
    // Forty frames are 2 s, one whole m_FlyBobPeriod, so both ends of the bob are met: 0.4 - 0.1 =
    // 0.3 and 0.4 + 0.1 = 0.5.
    for (int i = 0; i < 40; ++i)
    {
        Frames(1);
        low = std::min(low, Node("Body").LocalPosition().y);
        high = std::max(high, Node("Body").LocalPosition().y);
    }
    EXPECT_NEAR(low, 0.3f, 0.005f);
    EXPECT_NEAR(high, 0.5f, 0.005f);
}

TEST_F(PoseRigTest, TheGunArmIsHeldByTheLayerAimedWhileMiningAndKickedByEachRecoil)
{
    m_Animator->SetLayerWeight(1, 0.5f);
    Frames(5);
    // Half the layer weight gives half of m_GunReady: -40 * 0.5 = -20. The left arm must not
    // follow.
    EXPECT_NEAR(Pitch(Node("Right Arm")), -20.0f, 0.01f);
    EXPECT_NEAR(Pitch(Node("Left Arm")), 0.0f, 1e-3f);

    m_Animator->SetBool("Is Mining", true);
    Frames(1);
    // A fifth of the way from -20 to -60 is -28. The aim is reached in full although the layer
    // weight is still 0.5.
    EXPECT_NEAR(Pitch(Node("Right Arm")), -28.0f, 0.01f);
    Frames(4);
    EXPECT_NEAR(Pitch(Node("Right Arm")), -60.0f, 0.01f);

    m_Animator->SetTrigger("Recoil");
    Frames(2); // halfway through the kick: at its top
    EXPECT_FALSE(m_Animator->IsTriggerSet("Recoil"));
    // The kick adds m_RecoilAngle to the aim, -60 - 20 = -80, and is gone after m_RecoilTime,
    // which is four frames.
    EXPECT_NEAR(Pitch(Node("Right Arm")), -80.0f, 0.01f);
    Frames(2);
    EXPECT_NEAR(Pitch(Node("Right Arm")), -60.0f, 0.01f);
}

TEST(PoseRigSetupTest, WithoutAnAnimatorItSaysWhatToAddAndPosesNothing)
{
    LogCapture log;
    auto engine = MakeEngine();
    nlohmann::json scene = FigureScene();
    scene["objects"][0]["components"].erase(0);
    engine->LoadScene(scene, "figure.json");
    RunFrames(*engine, 3);
    // Three frames have run, yet one error is expected: the complaint must not repeat each frame.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0],
              "PoseRig on 'Figure' needs an Animator on the same object; add one in the scene file.");
}
} // namespace
