// Scene nodes: world and local poses through parents, re-parenting, point transforms; camera projection.

#include "support/TestEngine.h"

#include "platform/core/Math.h"
#include "platform/core/PlatformTypes.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneNode.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace
{
// Checks the pose arithmetic of scene nodes, the Euler conversions and the camera projection
// against values worked out by hand. The node tests share a scene in which the parent is moved,
// turned and scaled, so a transform applied in the wrong order or left out changes the result.
// Vectors are compared per component within a tolerance, and a failure prints both.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, tolerance)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

class SceneNodeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Parent sits at x = 10, yawed 90° and scaled by 2, with Child one unit along its local z.
        // Other has only an offset, which keeps the re-parenting sums simple.
        engine.Load(
            R"({"objects": [{"name": "Parent", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
                                     "children": [{"name": "Child", "position": [0, 0, 1]}]},
                                    {"name": "Other", "position": [0, 5, 0]}]})");
    }
    SceneNode& Node(const std::string& name) { return engine.Object(name).Node(); }
    TestEngine engine;
};

TEST_F(SceneNodeTest, WorldPoseComposesParentTranslationRotationAndScale)
{
    // Yaw 90° turns local +z (forward) into world +x; the parent's scale doubles the offset.
    ExpectNear(Node("Child").Position(), {12, 0, 0});
    ExpectNear(Node("Child").Forward(), {1, 0, 0});
    ExpectNear(Node("Parent").TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(Node("Parent").InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectNear(Node("Child").EulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST_F(SceneNodeTest, ReparentingKeepsTheWorldPoseOrTheLocalPoseAsAsked)
{
    SceneNode& child = Node("Child");
    // The second argument chooses what survives: true keeps the world pose and recomputes the
    // local one, false keeps the local pose and lets the world one change.
    child.SetParent(&Node("Other"), true);
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    child.SetParent(&Node("Parent"), false);
    ExpectNear(child.LocalPosition(), {12, -5, 0}); // the local pose it had under Other
    child.SetParent(nullptr, true);
    EXPECT_EQ(child.Parent(), nullptr);
    ExpectNear(child.LocalPosition(), child.Position());
}

TEST_F(SceneNodeTest, SettingTheWorldPositionUnderATurnedParent)
{
    Node("Child").SetPosition({10, 3, 4});
    ExpectNear(Node("Child").Position(), {10, 3, 4});
    // The offset from the parent is (0, 3, 4). Undoing the yaw turns world +z into local -x,
    // giving (-4, 3, 0), and dividing by the scale of 2 gives (-2, 1.5, 0).
    ExpectNear(Node("Child").LocalPosition(), {-2, 1.5f, 0});
}

TEST(MathTest, EulerAnglesRoundTripInTheEngineOrder)
{
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {20, 130, -40}, {-10, -170, 5}};
    for (const glm::vec3& euler : cases)
    {
        const glm::quat q = Math::FromEuler(euler);
        const glm::quat back = Math::FromEuler(Math::ToEuler(q));
        // Compares rotations, not angles, since different Euler triples can mean the same turn.
        // The absolute value is needed because q and -q are the same rotation.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << euler.x << " " << euler.y << " " << euler.z;
    }
}

TEST(CameraTest, ProjectsPointsIntoTheWindowWithTheOriginBottomLeft)
{
    RegisterPlatformTypes();
    TestEngine engine;
    // The camera stands at z = -10 and looks along +z, so the world origin lies 10 units deep;
    // that depth is the third component of the projected points.
    engine.Load(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
                                 "components": [{"type": "Camera", "fieldOfView": 60}]}]})");
    engine.Get().SetScreenSize({540, 960});
    const Camera* camera = Camera::Main(engine.GetScene());
    ASSERT_NE(camera, nullptr);
    ExpectNear(camera->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10.0f});
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {270, 480, 10});
    // Up in the world is up on screen; the vertical field of view spans the window's height.
    const float top = 10.0f * std::tan(glm::radians(30.0f));
    // Half of the 60° field is 30°, so at depth 10 the top edge is at 10 * tan(30°), about 5.77.
    ExpectNear(camera->WorldToViewportPoint({0, top, 0}), {0.5f, 1.0f, 10.0f});
    const glm::vec3 back = camera->ScreenToWorldPoint({100, 200, 10});
    // The tolerance is wider because these are pixel values in the hundreds, carried through a
    // projection and back.
    ExpectNear(camera->WorldToScreenPoint(back), {100, 200, 10}, 1e-3f);
}
} // namespace
