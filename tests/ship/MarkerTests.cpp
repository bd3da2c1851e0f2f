// The off-screen ship marker: the target brought to 30 units from the astronaut, the strict on-screen
// test, the clamp inside the reference area, the pivot's turn, and the ship marker's choice of the
// nearest outline point every 0.5 s, not while the astronaut is aboard or inside the outline.

#include "support/TestEngine.h"

#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/data/DiContainer.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"
#include "player/Player.h"
#include "presentation/DeathPopup.h"
#include "ship/MarkerBase.h"
#include "ship/MarkerShip.h"
#include "ship/Spaceship.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr float DT = 0.0625f;
constexpr float MARKER_W = 100.0f, MARKER_H = 150.0f;

class MarkerTestInstaller : public SceneInstaller
{
  public:
    void InstallBindings() override
    {
        for (const auto& o : GetScene().Objects())
        {
            if (auto* player = o->GetComponent<Player>())
                Container().BindInstance<Player>(player);
            if (auto* ship = o->GetComponent<Spaceship>())
                Container().BindInstance<Spaceship>(ship);
            if (auto* popup = o->GetComponent<DeathPopup>())
                Container().BindInstance<DeathPopup>(popup);
        }
    }
};

// A marker told what to track by the test.
class TestMarker : public MarkerBase
{
  public:
    static void Describe(Fields<TestMarker>& f) { DescribeMarker(f); }
};

// A camera looking straight down from `height` over the origin: screen up is world +z, screen right +x.
nlohmann::json Camera(float height, float x = 0.0f, float z = 0.0f)
{
    return {{"name", "Main Camera"},
            {"tag", "MainCamera"},
            {"position", {x, height, z}},
            {"rotation", {90, 0, 0}},
            {"components", {{{"type", "Camera"}}}}};
}

nlohmann::json Scene(nlohmann::json camera, nlohmann::json markerComponent)
{
    markerComponent["m_Marker"] = "Marker";
    markerComponent["m_MarketPivot"] = "Pivot";
    nlohmann::json bounds = {{{"name", "Bound 0"}, {"position", {0, 0, 20}}},
                             {{"name", "Bound 1"}, {"position", {-10, 0, 30}}},
                             {{"name", "Bound 2"}, {"position", {10, 0, 30}}},
                             {{"name", "Bound 3"}, {"position", {0, 0, 0}}}};
    return {{"objects",
             {{{"name", "Installer"}, {"components", {{{"type", "MarkerTestInstaller"}}}}},
              {{"name", "Astronaut"}, {"components", {{{"type", "Player"}}}}},
              {{"name", "Ship"}, {"components", {{{"type", "Spaceship"}}}}},
              {{"name", "Target"}},
              {{"name", "Death Popup"}, {"active", false}, {"components", {{{"type", "DeathPopup"}}}}},
              camera,
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"name", "Marker"},
                  {"components", {{{"type", "RectTransform"}, {"sizeDelta", {MARKER_W, MARKER_H}}}}},
                  {"children", {{{"name", "Pivot"}, {"components", {{{"type", "RectTransform"}}}}}}}}}}},
              {{"name", "Ship Marker"}, {"components", {markerComponent}}, {"children", bounds}}}}};
}

class MarkerTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterGameTypes();
        RegisterType<MarkerTestInstaller>("MarkerTestInstaller");
        RegisterType<TestMarker>("TestMarker");
    }

    void Load(nlohmann::json camera, const std::string& type, glm::vec2 screen = {1080, 1920})
    {
        t.Get().SetScreenSize(screen);
        nlohmann::json component = {{"type", type}};
        if (type == "MarkerShip")
            component["m_ShipBounds"] = {"Bound 0", "Bound 1", "Bound 2", "Bound 3"};
        t.Get().LoadScene(Scene(std::move(camera), component), "marker.json");
        EXPECT_FALSE(Shown()) << "hidden from the start";
    }
    void Track(const glm::vec3& target)
    {
        t.Object("Target").Node().SetPosition(target);
        t.Component<TestMarker>("Ship Marker").StartTracking(&t.Object("Target").Node());
        t.Frames(1, DT);
    }
    void PlaceAstronaut(const glm::vec3& p) { t.Object("Astronaut").Node().SetPosition(p); }
    bool Shown() { return t.Object("Marker").ActiveSelf(); }
    glm::vec3 MarkerAt() { return t.Object("Marker").Node().LocalPosition(); }
    float PivotAngle() { return t.Object("Pivot").Node().LocalEulerAngles().z; }
    SceneNode* Tracked() { return t.Component<MarkerShip>("Ship Marker").Tracked(); }
    SceneNode* Bound(int i) { return &t.Object("Bound " + std::to_string(i)).Node(); }

    TestEngine t;
};

// A marker pointed at the free "Target" by the test.
class TrackedMarkerTest : public MarkerTest
{
  protected:
    void Load(nlohmann::json camera, glm::vec2 screen = {1080, 1920})
    {
        MarkerTest::Load(std::move(camera), "TestMarker", screen);
        t.Frames(1, DT);
    }
};

TEST(MarkerOnScreen, OnlyStrictlyInsideTheViewportCounts)
{
    const struct
    {
        glm::vec2 Viewport;
        bool OnScreen;
    } cases[] = {{{0.5f, 0.5f}, true},   {{0.0f, 0.5f}, false}, {{1.0f, 0.5f}, false},
                 {{0.5f, 0.0f}, false},  {{0.5f, 1.0f}, false}, {{1e-6f, 0.999f}, true},
                 {{-0.2f, 0.5f}, false}, {{0.5f, 1.3f}, false}, {{0.0f, 0.0f}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(MarkerBase::IsOnScreen(c.Viewport), c.OnScreen) << c.Viewport.x << ", " << c.Viewport.y;
}

TEST_F(TrackedMarkerTest, AFarTargetIsPlacedByTheAstronautsPointThirtyUnitsTowardsIt)
{
    // From 100 up the view reaches 57.7 units along z: the target 100 away is off screen, the point 30
    // units towards it on screen.
    Load(Camera(100));
    Track({0, 0, 100});
    EXPECT_FALSE(Shown());
    const float halfView = 100.0f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(MarkerAt().y, 960.0f * 30.0f / halfView, 0.05f);
    EXPECT_NEAR(MarkerAt().x, 0.0f, 0.05f);

    // From 20 up the 30-unit point is off screen too: shown, pushed inside the top edge.
    t.Object("Main Camera").Node().SetPosition({0, 20, 0});
    t.Frames(1, DT);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(MarkerAt().y, 960.0f - MARKER_H / 2);
}

TEST_F(TrackedMarkerTest, TheMarkerStaysInsideTheReferenceAreaAndItsPivotPointsAlongTheScreenDirection)
{
    Load(Camera(20));
    const float right = 540 - MARKER_W / 2, top = 960 - MARKER_H / 2;
    const struct
    {
        glm::vec3 Target;
        glm::vec2 At;
        float Angle; // degrees, pivot z
    } cases[] = {{{25, 0, 0}, {right, 0}, -90},
                 {{-25, 0, 0}, {-right, 0}, 90},
                 {{0, 0, -25}, {0, -top}, 180},
                 {{20, 0, 20}, {right, top}, -45},
                 {{-20, 0, -20}, {-right, -top}, 135}};
    for (const auto& c : cases)
    {
        Track(c.Target);
        EXPECT_TRUE(Shown()) << c.Target.x << ", " << c.Target.z;
        EXPECT_NEAR(MarkerAt().x, c.At.x, 1e-3f) << c.Target.x << ", " << c.Target.z;
        EXPECT_NEAR(MarkerAt().y, c.At.y, 1e-3f) << c.Target.x << ", " << c.Target.z;
        const float turn = std::remainder(PivotAngle() - c.Angle, 360.0f);
        EXPECT_NEAR(turn, 0.0f, 1e-2f) << c.Target.x << ", " << c.Target.z;
    }
    t.Component<TestMarker>("Ship Marker").StopTracking();
    EXPECT_FALSE(Shown());
}

TEST_F(TrackedMarkerTest, OnASmallerWindowTheMarkerLandsWhereItDoesOnTheReferenceScreen)
{
    // The same scene on the default 540 x 960 window and on a wide one with bars at the sides.
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(1600, 900)})
    {
        SCOPED_TRACE(screen.x);
        t = TestEngine();
        Load(Camera(100), screen);
        Track({0, 0, 100});
        // Seen on a wider window the camera shows more across, but the same along z.
        const float halfView = 100.0f * std::tan(glm::radians(30.0f));
        EXPECT_NEAR(MarkerAt().y, 960.0f * 30.0f / halfView, 0.05f);
        EXPECT_NEAR(MarkerAt().x, 0.0f, 0.05f);
    }
}

class ShipMarkerTest : public MarkerTest
{
  protected:
    // The camera looks at a spot far from the ship, so every outline point is off screen.
    void Load(glm::vec3 astronaut)
    {
        MarkerTest::Load(Camera(20, 0, -500), "MarkerShip");
        PlaceAstronaut(astronaut);
        t.Frames(1, DT);
    }
};

TEST_F(ShipMarkerTest, TracksTheNearestPointAtOnceAndOfTwoAsNearTheEarlierOne)
{
    Load({0, 0, 33}); // 10.4 from points 1 and 2, 13 from point 0
    EXPECT_EQ(Tracked(), Bound(1));
    EXPECT_TRUE(Shown());

    t = TestEngine();
    Load({0, 0, -5});
    EXPECT_EQ(Tracked(), Bound(3));
}

TEST_F(ShipMarkerTest, ChoosesAgainOnlyEveryHalfSecondOfGameTime)
{
    Load({0, 0, -5});           // chose point 3 in its first frame
    PlaceAstronaut({0, 0, 45}); // now point 1 and 2 are nearest
    t.Frames(7, DT);
    EXPECT_EQ(Tracked(), Bound(3)) << "7/16 s after the choice";
    t.Frames(1, DT);
    EXPECT_EQ(Tracked(), Bound(1)) << "8/16 s after it";
}

TEST_F(ShipMarkerTest, InsideTheOutlineOrAboardItKeepsTheLastPointAndStillFollowsIt)
{
    Load({0, 0, -5});
    ASSERT_EQ(Tracked(), Bound(3));
    const struct
    {
        const char* What;
        glm::vec3 Astronaut;
        bool Aboard;
    } cases[] = {{"on the outline's corner", {10, 0, 20}, false},
                 {"inside the outline", {-3, 0, 12}, false},
                 {"aboard, outside the outline", {5, 0, 45}, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.What);
        if (c.Aboard)
            t.Component<Spaceship>("Ship").PlayerEntered();
        PlaceAstronaut(c.Astronaut);
        const float before = PivotAngle();
        t.Frames(10, DT);
        EXPECT_EQ(Tracked(), Bound(3));
        EXPECT_GT(std::abs(std::remainder(PivotAngle() - before, 360.0f)), 1.0f)
            << "the pointer turns to the kept point from the astronaut's new place";
    }
    t.Component<Spaceship>("Ship").PlayerExit();
    t.Frames(1, DT);
    EXPECT_EQ(Tracked(), Bound(2)) << "outside again: a new choice at once";
}

TEST_F(ShipMarkerTest, ANearestPointOnScreenStopsTheTrackingAndHidesTheMarker)
{
    Load({0, 0, -5});
    ASSERT_TRUE(Shown());
    t.Object("Main Camera").Node().SetPosition({0, 20, 0}); // point 3 is in view now
    t.Frames(8, DT);
    EXPECT_EQ(Tracked(), nullptr);
    EXPECT_FALSE(Shown());
}
} // namespace
