// The soft wall at the play field's edge: what it does to a velocity where, and a driven body that
// heads for the void stopping at the edge instead.

#include "control/CharacterIOMovement.h"
#include "control/ControlTypes.h"
#include "control/PlayFieldBounds.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
constexpr float FRAME = 1.0f / 60.0f;

class PlayFieldBoundsTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterPlatformTypes();
        RegisterControlTypes();
    }
    // A field from -10 to 10 on both axes with a band of 4 and a way back at 2 units per second.
    void Load(glm::vec3 at = glm::vec3(0.0f))
    {
        m_Engine.LoadScene(
            {{"objects",
              {{{"name", "Astronaut"},
                {"position", {at.x, at.y, at.z}},
                {"components",
                 {{{"type", "Rigidbody"}, {"constraints", {"FreezePositionY", "FreezeRotation"}}},
                  {{"type", "CharacterIOMovement"}, {"m_Speed", 4}, {"m_Model", "Model"}},
                  {{"type", "PlayFieldBounds"},
                   {"m_Min", {-10, 0, -10}},
                   {"m_Max", {10, 0, 10}},
                   {"m_SoftBand", 4},
                   {"m_ReturnSpeed", 2}}}},
                {"children", {{{"name", "Model"}}}}}}}},
            "bounds-test.json");
        m_Engine.Frame(FRAME);
        m_Astronaut = m_Engine.GetScene().Find("Astronaut");
        m_Bounds = m_Astronaut->GetComponent<PlayFieldBounds>();
    }

    Engine m_Engine;
    SceneObject* m_Astronaut = nullptr;
    PlayFieldBounds* m_Bounds = nullptr;
};

TEST_F(PlayFieldBoundsTest, OutwardSpeedFadesAcrossTheBandAndBeyondTheEdgeTheBodyDriftsBack)
{
    Load();
    const struct
    {
        const char* Name;
        glm::vec3 Position, Velocity, Correction;
    } cases[] = {
        {"inside the field", {0, 0, 0}, {4, 0, -4}, {0, 0, 0}},
        {"half into the band, heading out", {8, 0, 0}, {4, 0, 0}, {-2, 0, 0}},
        {"at the edge, heading out", {10, 0, 0}, {4, 0, 0}, {-4, 0, 0}},
        {"in the band, heading in", {8, 0, 0}, {-4, 0, 0}, {0, 0, 0}},
        {"along the edge", {9.5f, 0, 0}, {0, 0, 4}, {0, 0, 0}},
        {"three quarters into the band at the low z side", {0, 0, -9}, {0, 0, -4}, {0, 0, 3}},
        {"beyond the edge, drifting out", {11, 0, 0}, {1, 0, 0}, {-3, 0, 0}},
        {"beyond the edge, already coming back fast", {11, 0, 0}, {-5, 0, 0}, {0, 0, 0}},
        {"beyond a corner", {-12, 0, 12}, {0, 0, 0}, {2, 0, -2}},
        {"height is not bounded", {0, 50, 0}, {0, 3, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const glm::vec3 got = m_Bounds->Correction(c.Position, c.Velocity);
        EXPECT_NEAR(got.x, c.Correction.x, 1e-5f);
        EXPECT_EQ(got.y, 0.0f);
        EXPECT_NEAR(got.z, c.Correction.z, 1e-5f);
    }
}

// The mover drives the body outward every step (its velocity plus the queued drive vector); the wall,
// after it on the object, corrects what the step will move with, so the body slows and stops at the edge.
TEST_F(PlayFieldBoundsTest, ADrivenBodyHeadingForTheVoidStopsAtTheEdge)
{
    Load({0, 0, 0});
    auto* mover = m_Astronaut->GetComponent<CharacterIOMovement>();
    m_Astronaut->Node().SetForward({1, 0, 0});
    float furthest = 0.0f;
    for (int i = 0; i < 10 * 60; ++i)
    {
        mover->RunTowards({1, 0, 0}, 1.0f);
        m_Engine.Frame(FRAME);
        furthest = std::max(furthest, m_Astronaut->Node().Position().x);
    }
    EXPECT_LE(furthest, 10.0f);
    EXPECT_GT(furthest, 9.0f) << "held back too early";
    EXPECT_GT(mover->MoveDirection().x, 0.0f) << "still pushing outward: the wall holds, not the input";
}

TEST_F(PlayFieldBoundsTest, ABodyPlacedBeyondTheEdgeComesBackIn)
{
    Load({14, 0, 0});
    for (int i = 0; i < 3 * 60; ++i)
        m_Engine.Frame(FRAME);
    EXPECT_LT(m_Astronaut->Node().Position().x, 10.0f + 0.01f);
    EXPECT_GT(m_Astronaut->Node().Position().x, 6.0f);
}
// The body is a component of its own: taken away, the wall has nothing to push and the steps go on.
TEST(PlayFieldBoundsAloneTest, ABodyTakenAwayIsNoLongerPushed)
{
    RegisterPlatformTypes();
    RegisterControlTypes();
    Engine engine;
    engine.LoadScene(
        {{"objects",
          {{{"name", "Drifter"},
            {"position", {20, 0, 0}},
            {"components",
             {{{"type", "Rigidbody"}, {"constraints", {"FreezePositionY", "FreezeRotation"}}},
              {{"type", "PlayFieldBounds"}, {"m_Min", {-10, 0, -10}}, {"m_Max", {10, 0, 10}}}}}}}}},
        "bounds-alone-test.json");
    engine.Frame(FRAME);
    SceneObject& drifter = *engine.GetScene().Find("Drifter");
    engine.GetScene().Destroy(*drifter.GetComponent<Rigidbody>());
    for (int i = 0; i < 10; ++i)
        engine.Frame(FRAME);
    EXPECT_EQ(drifter.GetComponent<Rigidbody>(), nullptr);
}

} // namespace
