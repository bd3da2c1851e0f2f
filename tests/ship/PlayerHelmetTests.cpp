// The helmet: its material's "_AlphaControl" fades out aboard the ship and back in outside, at
// 1 / m_OpenDuration per second, from wherever it is.

#include "support/TestEngine.h"

#include "game/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/data/DiContainer.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"
#include "platform/render/MeshRenderer.h"
#include "ship/PlayerHelmet.h"
#include "ship/Spaceship.h"

#include <gtest/gtest.h>

namespace
{
// One sixteenth of a second is a power of two, so summing it in a float brings no rounding error.
// The tests rely on this when they check the value one frame before a fade ends and again at its
// end.
constexpr float DT = 0.0625f; // adds up exactly

// The ship as the helmet sees it: a Spaceship bound in the container whose presence events the test
// raises.
class HelmetTestInstaller : public SceneInstaller
{
  public:
    static void Describe(Fields<HelmetTestInstaller>& f)
    {
        f.Field("m_Spaceship", &HelmetTestInstaller::m_Spaceship);
    }
    void InstallBindings() override { Container().BindInstance<Spaceship>(m_Spaceship); }

  private:
    Spaceship* m_Spaceship = nullptr;
};

// Slot 0 is an empty material and slot 1 carries the authored "_AlphaControl". With materials = 1
// only slot 0 exists and authoredAlpha goes unused.
nlohmann::json HelmetScene(float openDuration, float authoredAlpha, int materials = 2)
{
    nlohmann::json list = nlohmann::json::array({nlohmann::json::object()});
    if (materials > 1)
        list.push_back({{"floats", {{{"name", "_AlphaControl"}, {"value", authoredAlpha}}}}});
    return {
        {"objects",
         {{{"name", "Game"}, {"components", {{{"type", "HelmetTestInstaller"}, {"m_Spaceship", "Ship"}}}}},
          {{"name", "Ship"}, {"components", {{{"type", "Spaceship"}}}}},
          {{"name", "Astronaut"},
           {"components",
            {{{"type", "PlayerHelmet"}, {"m_OpenDuration", openDuration}, {"m_Renderer", "Helmet"}}}},
           {"children",
            {{{"name", "Helmet"}, {"components", {{{"type", "MeshRenderer"}, {"materials", list}}}}}}}}}}};
}

// A test loads a scene, raises the ship's presence events by hand, steps whole frames, and reads
// the fade back from the helmet's material.
class PlayerHelmetTest : public ::testing::Test
{
  protected:
    // Scenes name their components by string, so the types have to be registered before the first
    // Load.
    static void SetUpTestSuite()
    {
        RegisterGameTypes();
        RegisterType<HelmetTestInstaller>("HelmetTestInstaller");
    }
    // Runs no frame itself, so a test can look at the state between creation and the first update.
    void Load(float openDuration, float authoredAlpha, int materials = 2)
    {
        t.Get().LoadScene(HelmetScene(openDuration, authoredAlpha, materials), "helmet.json");
    }
    Spaceship& Ship() { return t.Component<Spaceship>("Ship"); }
    // Reads slot 1, so it only suits scenes loaded with two materials.
    float Alpha() { return t.Component<MeshRenderer>("Helmet").SharedMaterial(1).GetFloat("_AlphaControl"); }

    TestEngine t;
};

TEST_F(PlayerHelmetTest, EnteringFadesOutOverTheOpenDurationAndLeavingTurnsTheFadeRoundFromWhereItIs)
{
    // Each frame moves the value by 0.0625 / 0.5 = 0.125, so a full fade takes 8 frames.
    Load(0.5f, 1.0f);
    EXPECT_EQ(Ship().OnPlayerEntered.SubscriberCount(), 1u) << "subscribed when created, before any start";
    EXPECT_EQ(Ship().OnPlayerExit.SubscriberCount(), 1u);
    t.Frames(1, DT);

    Ship().OnPlayerEntered.Raise();
    t.Frames(3, DT); // 0.125 per frame
    EXPECT_FLOAT_EQ(Alpha(), 0.625f);
    Ship().OnPlayerExit.Raise(); // half-way: back up from 0.625
    t.Frames(1, DT);
    EXPECT_FLOAT_EQ(Alpha(), 0.75f);
    t.Frames(2, DT);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);

    Ship().OnPlayerEntered.Raise();
    // 1 - 7 * 0.125 leaves 0.125, and the eighth frame takes it to 0.
    t.Frames(7, DT);
    EXPECT_GT(Alpha(), 0.0f) << "not yet after seven eighths of the duration";
    t.Frames(1, DT);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "gone exactly after the open duration";
    // Further frames must not carry the value below 0.
    t.Frames(5, DT);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(t.Component<PlayerHelmet>("Astronaut").CurrentValue(), 0.0f);
}

TEST_F(PlayerHelmetTest, AHelmetAuthoredHiddenStaysHiddenUntilTheFirstExitFromTheShip)
{
    Load(1.0f, 0.0f);
    t.Frames(1, DT);
    Ship().OnPlayerEntered.Raise();
    // 20 frames are 1.25 s, longer than the whole 1 s fade, so any movement away from 0 would have
    // shown by now.
    t.Frames(20, DT);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    Ship().OnPlayerExit.Raise();
    // At 0.0625 per frame, 4 frames give 0.25 and the 12 after them complete the 16 needed for 1.
    t.Frames(4, DT);
    EXPECT_FLOAT_EQ(Alpha(), 0.25f);
    t.Frames(12, DT);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(PlayerHelmetTest, AHelmetWithoutItsMaterialOrWithNoFadeTimeSaysWhatToFix)
{
    {
        // The inner block ends this capture before the second one starts, so each message is
        // looked for in its own load.
        LogCapture log;
        Load(1.0f, 1.0f, 1);
        t.Frames(1, DT);
        EXPECT_TRUE(
            log.Contains("PlayerHelmet on 'Astronaut' needs m_Renderer with at least two materials (the "
                         "second is the helmet's); add them in the scene file."));
        Ship().OnPlayerEntered.Raise();
        t.Frames(2, DT); // nothing to fade, nothing breaks
        EXPECT_EQ(t.Component<MeshRenderer>("Helmet").MaterialCount(), 1);
    }
    LogCapture log;
    Load(0.0f, 1.0f);
    t.Frames(1, DT);
    EXPECT_TRUE(
        log.Contains("PlayerHelmet on 'Astronaut' has m_OpenDuration 0; give the fade a length above 0 in "
                     "the scene file (until then it switches at once)."));
    Ship().OnPlayerEntered.Raise();
    // A single frame is enough here, because a zero duration switches at once.
    t.Frames(1, DT);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(PlayerHelmetTest, AHelmetThatIsGoneNoLongerListensToTheShip)
{
    Load(1.0f, 1.0f);
    t.Frames(1, DT);
    // The ship is a separate object and outlives the astronaut, so its subscriber counts can still
    // be read.
    t.GetScene().Destroy(t.Object("Astronaut"));
    t.Frames(1, DT);
    EXPECT_EQ(Ship().OnPlayerEntered.SubscriberCount(), 0u);
    Ship().OnPlayerEntered.Raise();
    Ship().OnPlayerExit.Raise();
    t.Frames(1, DT);
}
} // namespace
