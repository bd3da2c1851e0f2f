// The astronaut's animation driver and the generic character one, on the mining scene: the parameters
// they set, and what the oxygen, mining and life events do to the state machine, the model and the
// jetpack effect.

#include "../resources/MiningScene.h"

#include "control/CharacterAnimationBehaviour.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerAnimationBehaviour.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerResourceCollector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Checks which animator parameters, layer weights and poses the two animation drivers produce. The
// astronaut fixture extends the mining scene, loads it, runs one frame and keeps pointers to the
// driver, the animator and the collector. Its tests raise gameplay events or call the collector's
// trigger handlers by hand, then read the animator at once or after a few frames. The walker
// fixture builds a smaller scene, sets a velocity and calls the driver's update directly. Load has
// to come first in a test, because the pointers and lookups refer to the loaded scene.
constexpr float GUN_WEIGHT = 0.6f;

glm::quat Yaw(float degrees)
{
    return Math::FromEuler({0.0f, degrees, 0.0f});
}

float Heading(const SceneNode& n)
{
    // Zero faces +z and positive angles turn towards +x, so Yaw(90) reads as 90; the result lies
    // between -180 and 180.
    return std::atan2(n.Forward().x, n.Forward().z) * Math::RAD2DEG;
}

// The mining scene's astronaut with a mover, oxygen and life (switched off: the tests raise their
// events), the animation driver, a model with the animator below it and a jetpack effect.
nlohmann::json AnimatedAstronautScene(const std::vector<NodeSetup>& nodes)
{
    nlohmann::json scene = MiningScene(nodes, 0.1f);
    for (nlohmann::json& object : scene["objects"])
    {
        if (object["name"] != "Astronaut")
            continue;
        // The oxygen and life references go into the astronaut's first component, so this depends
        // on the order in which MiningScene lists the components.
        object["components"][0]["m_PlayerOxygen"] = "Astronaut";
        object["components"][0]["m_PlayerLife"] = "Astronaut";
        object["components"].push_back({{"type", "CharacterIOMovement"}, {"m_Model", "Astronaut Model"}});
        object["components"].push_back({{"type", "PlayerOxygen"}, {"enabled", false}});
        object["components"].push_back({{"type", "PlayerLife"}, {"enabled", false}});
        object["components"].push_back({{"type", "PlayerAnimationBehaviour"},
                                        {"m_MiningGunLayerWeight", GUN_WEIGHT},
                                        {"m_Animator", "Rig"},
                                        {"m_Player", "Astronaut"},
                                        {"m_ForwardReference", "Astronaut Model"},
                                        {"m_JetpackVFX", "Jetpack Flame"}});
        // The rig has its own 25 degree turn below the model, which gives the tests a rest pose
        // that differs from the model's heading.
        object["children"].push_back(
            {{"name", "Astronaut Model"},
             {"children",
              {{{"name", "Rig"}, {"rotation", {0, 25, 0}}, {"components", {{{"type", "Animator"}}}}}}}});
        // Starts inactive, so finding it active later shows that an event switched it on.
        object["children"].push_back({{"name", "Jetpack Flame"}, {"active", false}});
    }
    return scene;
}

class PlayerAnimationTest : public testing::Test
{
  protected:
    void Load(std::vector<NodeSetup> nodes = {})
    {
        AddMiningAssets(*m_Engine);
        m_Engine->LoadScene(AnimatedAstronautScene(nodes), "animation.json");
        // One frame passes before the tests raise events, so the components have started by then.
        m_Engine->Frame(FRAME);
        m_Behaviour = Find("Astronaut")->GetComponent<PlayerAnimationBehaviour>();
        m_Animator = Find("Rig")->GetComponent<Animator>();
        m_Collector = Find("Mining Range")->GetComponent<PlayerResourceCollector>();
    }
    SceneObject* Find(const std::string& name) { return FindAny(m_Engine->GetScene(), name); }
    SceneNode& Node(const std::string& name) { return Find(name)->Node(); }
    template <class T> T& On(const std::string& name) { return *Find(name)->GetComponent<T>(); }
    // Calling the handler directly puts a node in range without needing the colliders to overlap
    // in a physics step.
    void Enter(const std::string& node) { m_Collector->OnTriggerEnter(On<Collider>(node)); }
    void Leave(const std::string& node) { m_Collector->OnTriggerExit(On<Collider>(node)); }
    void Frames(int n) { RunFrames(*m_Engine, n); }
    static NodeSetup At(std::string name, int id, glm::vec3 position)
    {
        NodeSetup n{std::move(name), id, "IRON"};
        n.Position = position;
        return n;
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    // Borrowed from the scene that the engine holds, and null until Load has run.
    PlayerAnimationBehaviour* m_Behaviour = nullptr;
    Animator* m_Animator = nullptr;
    PlayerResourceCollector* m_Collector = nullptr;
};

TEST_F(PlayerAnimationTest, SpeedIsTheLengthOfTheBodysWholeVelocity)
{
    Load();
    struct Case
    {
        glm::vec3 Velocity;
        float Speed;
    };
    // The second case has a vertical part: the root of 1 + 4 + 4 is 3, while the ground plane
    // alone would give about 2.24. The zero case comes last, so it also shows that a standstill
    // overwrites the previous 3.
    for (const Case& c : {Case{{-6, 0, 8}, 10}, Case{{1, 2, -2}, 3}, Case{{0, 0, 0}, 0}})
    {
        On<Rigidbody>("Astronaut").SetVelocity(c.Velocity);
        // Update is called without a frame, so no physics step can change the velocity between
        // setting it and reading the parameter.
        m_Behaviour->Update();
        EXPECT_FLOAT_EQ(m_Animator->GetFloat("Speed"), c.Speed);
    }
}

TEST_F(PlayerAnimationTest, WalkableAreasSwitchFlyingTheJetpackAndTheGunLayer)
{
    Load();
    PlayerOxygen& oxygen = On<PlayerOxygen>("Astronaut");
    SceneObject& jetpack = *Find("Jetpack Flame");

    oxygen.OnWalkableAreaExit.Raise(&oxygen);
    EXPECT_TRUE(m_Animator->GetBool("Is Flying"));
    EXPECT_TRUE(jetpack.ActiveSelf());
    EXPECT_FLOAT_EQ(m_Animator->GetLayerWeight(1), GUN_WEIGHT);

    oxygen.OnWalkableAreaEnter.Raise(&oxygen);
    EXPECT_FALSE(m_Animator->GetBool("Is Flying"));
    EXPECT_FALSE(jetpack.ActiveSelf());
    EXPECT_FLOAT_EQ(m_Animator->GetLayerWeight(1), 0.0f);

    oxygen.SwitchCanConsumeTo(false); // boarding the shuttle counts as leaving
    EXPECT_TRUE(m_Animator->GetBool("Is Flying"));
}

// The astronaut faces +z at the origin; the node stands off to the side, so aiming turns the model
// (the rig, which rests turned 25 degrees under it) away from the travel heading.
TEST_F(PlayerAnimationTest, MiningAimsTheModelAtTheNodeAndEndingItRestoresTheRestPose)
{
    Load({At("A", 1, {-3, 0, 4})});
    SceneNode& rig = Node("Rig");
    Node("A").SetRotation(Yaw(90)); // the aim point is one unit along the node's forward: (-2, y, 4)

    Enter("A");
    EXPECT_TRUE(m_Animator->GetBool("Is Mining"));
    EXPECT_EQ(m_Behaviour->AimTarget(), &Node("A"));
    Frames(1);
    // Heights are dropped on both sides because the rig is expected to turn about the vertical
    // only. With the rig at the origin the direction is (-2, 4) in x and z, a heading of about
    // -26.6 degrees; aiming at the node itself would give about -36.9 and miss the tolerance.
    const glm::vec3 toAim =
        glm::normalize(glm::vec3(-2, 0, 4) - glm::vec3(rig.Position().x, 0, rig.Position().z));
    EXPECT_NEAR(glm::dot(rig.Forward(), toAim), 1.0f, 1e-4f);
    const float expectedAngle = Heading(rig) - Heading(Node("Astronaut Model"));
    EXPECT_NEAR(m_Animator->GetFloat("Angle"), expectedAngle, 1e-3f);
    // Keeps the comparison above from passing with two angles that are both near zero.
    EXPECT_LT(expectedAngle, -20.0f);

    // Turning the parent first separates a restored local pose from a restored world pose: the rig
    // must end at -40 + 25 = -15 degrees, not at 25.
    Node("Astronaut").SetRotation(Yaw(-40)); // the astronaut turns while mining
    Leave("A");
    EXPECT_FALSE(m_Animator->GetBool("Is Mining"));
    EXPECT_FLOAT_EQ(m_Animator->GetFloat("Angle"), 0.0f);
    EXPECT_EQ(m_Behaviour->AimTarget(), nullptr);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(rig.Rotation(), Yaw(-40 + 25))), 1.0f, 1e-5f);
    Frames(2);
    EXPECT_FLOAT_EQ(m_Animator->GetFloat("Angle"), 0.0f) << "without a target nothing aims";
}

TEST_F(PlayerAnimationTest, EachHitTriggersOneRecoil)
{
    Load();
    // Both hits arrive before a frame runs, so the count shows that they are not merged into one
    // trigger.
    m_Collector->OnCollect.Raise();
    m_Collector->OnCollect.Raise();
    EXPECT_EQ(m_Animator->TriggerCount("Recoil"), 2);
    EXPECT_TRUE(m_Animator->IsTriggerSet("Recoil"));
}

TEST_F(PlayerAnimationTest, DyingWhileMiningDropsTheGunButKeepsAimingUntilMiningEnds)
{
    Load({At("A", 1, {4, 0, 1})});
    PlayerOxygen& oxygen = On<PlayerOxygen>("Astronaut");
    PlayerLife& life = On<PlayerLife>("Astronaut");
    // Raises the gun layer and sets flying first; otherwise the zero weight and the untouched
    // flying state checked after death would prove nothing.
    oxygen.OnWalkableAreaExit.Raise(&oxygen);
    Enter("A");
    Frames(1);
    // The reset to zero on death means something only if aiming has produced an angle by now.
    ASSERT_NE(m_Animator->GetFloat("Angle"), 0.0f);

    life.OnDeath.Raise(&life);
    EXPECT_TRUE(m_Animator->IsTriggerSet("Dead"));
    EXPECT_FALSE(m_Animator->GetBool("Is Mining"));
    EXPECT_FLOAT_EQ(m_Animator->GetFloat("Angle"), 0.0f);
    EXPECT_FLOAT_EQ(m_Animator->GetLayerWeight(1), 0.0f);
    EXPECT_TRUE(m_Animator->GetBool("Is Flying")) << "death leaves the flying state alone";
    Frames(1);
    // Death clears the angle once but keeps the aim target, so the next frame computes the angle
    // again.
    EXPECT_NE(m_Animator->GetFloat("Angle"), 0.0f) << "the target is still set";

    life.OnRevive.Raise();
    EXPECT_EQ(m_Animator->TriggerCount("Revive"), 1);
    EXPECT_FLOAT_EQ(m_Animator->GetLayerWeight(1), 0.0f) << "the gun layer waits for the next area event";
    EXPECT_TRUE(Find("Jetpack Flame")->ActiveSelf());
}

TEST_F(PlayerAnimationTest, ANodeDestroyedWhileAimedAtIsNotAimedAtAgain)
{
    Load({At("A", 1, {2, 0, 2})});
    Enter("A");
    Frames(1);
    // Copied by value, as the rig goes on to change while this pose serves as the reference.
    const glm::quat aimed = Node("Rig").Rotation();
    m_Engine->GetScene().DestroyImmediate(*Find("A"));
    m_Behaviour->Update(); // before the collector has noticed
    EXPECT_EQ(m_Behaviour->AimTarget(), nullptr);
    // Losing the target leaves the rig where it was; the rest pose comes back only when mining
    // ends.
    EXPECT_NEAR(std::abs(glm::dot(Node("Rig").Rotation(), aimed)), 1.0f, 1e-5f);
    Frames(1); // the collector reports the list empty: mining ends as usual
    EXPECT_FALSE(m_Animator->GetBool("Is Mining"));
    EXPECT_NEAR(std::abs(glm::dot(Node("Rig").Rotation(), Yaw(25))), 1.0f, 1e-5f);
}

// The generic driver on a bare mover: body, mover, a model and a forward reference of its own.
class CharacterAnimationTest : public testing::Test
{
  protected:
    void Load(float moverSpeed)
    {
        // The forward reference and the model are siblings, so a test can turn one without moving
        // the other.
        nlohmann::json objects = {
            {{"name", "Walker"},
             {"components",
              {{{"type", "Rigidbody"}},
               {{"type", "CharacterIOMovement"}, {"m_Speed", moverSpeed}, {"m_Model", "Heading"}},
               {{"type", "CharacterAnimationBehaviour"},
                {"m_Animator", "Walker Model"},
                {"m_ForwardReference", "Heading"},
                {"m_Model", "Walker Model"}}}},
             {"children",
              {{{"name", "Heading"}},
               {{"name", "Walker Model"}, {"components", {{{"type", "Animator"}}}}}}}}};
        m_Engine->LoadScene({{"objects", objects}}, "walker.json");
        m_Engine->Frame(FRAME);
    }
    SceneObject& Find(const std::string& name) { return *FindAny(m_Engine->GetScene(), name); }
    // Velocity and update go together without a frame, so the parameters reflect exactly the
    // velocity passed in.
    void Drive(glm::vec3 velocity)
    {
        Find("Walker").GetComponent<Rigidbody>()->SetVelocity(velocity);
        Find("Walker").GetComponent<CharacterAnimationBehaviour>()->Update();
    }
    Animator& Params() { return *Find("Walker Model").GetComponent<Animator>(); }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
};

TEST_F(CharacterAnimationTest, SpeedAndItsShareOfTheMoversTopSpeed)
{
    Load(4.0f);
    Drive({0, 0, -5});
    EXPECT_FLOAT_EQ(Params().GetFloat("Speed"), 5.0f);
    // 5 / 4 = 1.25: the share is not capped at 1 when the body is faster than the mover's top
    // speed.
    EXPECT_FLOAT_EQ(Params().GetFloat("SpeedMultiplier"), 1.25f);
    Drive({1.2f, 0, 1.6f});
    EXPECT_FLOAT_EQ(Params().GetFloat("SpeedMultiplier"), 0.5f);
}

TEST_F(CharacterAnimationTest, AMoverWithoutTopSpeedGivesNoMultiplierRatherThanInfinity)
{
    Load(0.0f);
    Drive({2, 0, 0});
    EXPECT_FLOAT_EQ(Params().GetFloat("Speed"), 2.0f);
    EXPECT_FLOAT_EQ(Params().GetFloat("SpeedMultiplier"), 0.0f);
}

TEST_F(CharacterAnimationTest, AngleIsTheShortTurnFromTheTravelHeadingToTheModelsAcrossTheSeam)
{
    Load(3.0f);
    struct Case
    {
        float Travel, Model, Angle;
    };
    // The expected angle is model minus travel, brought into the half turn on either side of zero.
    // For 340 and 15 that is -325 + 360 = 35; for 90 and 300 it is 210 - 360 = -150.
    const Case cases[] = {{340, 15, 35},   {15, 340, -35},   {-170, 170, -20}, {170, -170, 20}, {359, 1, 2},
                          {90, 300, -150}, {-175, 160, -25}, {200, 200, 0},    {30, 200, 170}};
    for (const Case& c : cases)
    {
        Find("Heading").Node().SetRotation(Yaw(c.Travel));
        Find("Walker Model").Node().SetRotation(Yaw(c.Model));
        // The body stands still, so the angle has to come from the two nodes' rotations and not
        // from the velocity.
        Drive({0, 0, 0});
        EXPECT_NEAR(Params().GetFloat("Angle"), c.Angle, 1e-3f)
            << "travel " << c.Travel << ", model " << c.Model;
    }
}
} // namespace
