// The upgrade zone: when the panel opens (first resource ever collected, movement hint hidden, the
// astronaut), that leaving always reports, and the minimap that hides while the astronaut is inside.

#include "UpgradeScene.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "upgrades/UpgradeArea.h"

#include <gtest/gtest.h>

namespace
{
class UpgradeAreaTest : public testing::Test
{
  protected:
    // Builds the scene, runs one frame and only then subscribes, so nothing raised while loading
    // reaches m_Events. Stored flags have to be set before this call, as the tests do, so that the
    // zone finds them from its first frame on.
    void Load(UpgradeSceneSetup setup = {})
    {
        AddMiningAssets(*m_Engine);
        m_Engine->LoadScene(UpgradeScene(setup), "zone.json");
        RunFrames(*m_Engine, 1);
        m_Area = FindAny(m_Engine->GetScene(), "Upgrade Zone")->GetComponent<UpgradeArea>();
        m_Area->OnPlayerEntered.Subscribe([this] { m_Events.push_back("entered"); });
        m_Area->OnPlayerExit.Subscribe([this] { m_Events.push_back("exit"); });
    }
    Collider& ColliderOf(const std::string& name)
    {
        return *FindAny(m_Engine->GetScene(), name)->GetComponent<Collider>();
    }
    SceneObject& Object(const std::string& name) { return *FindAny(m_Engine->GetScene(), name); }
    bool PanelShown() { return Object("Upgrade Panel").ActiveSelf(); }
    bool MinimapShown() { return Object("Minimap").ActiveSelf(); }
    // Skips trigger colliders and returns the first solid one, because the body is what the zone
    // is meant to react to. Throwing makes a scene without a body fail with a clear message
    // instead of a null dereference.
    Collider& Body()
    {
        for (const auto& c : Object("Astronaut").Components())
            if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && !collider->IsTrigger())
                return *collider;
        throw std::runtime_error("no body collider");
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    // Points into the scene of the current engine, so it is stale as soon as m_Engine is replaced
    // and until Load looks it up again.
    UpgradeArea* m_Area = nullptr;
    std::vector<std::string> m_Events;
};

TEST_F(UpgradeAreaTest, ThePanelOpensOnlyForTheAstronautAfterItsFirstResourceWithTheHintGone)
{
    struct Case
    {
        const char* Name;
        bool HintShown;
        bool Collected;
        bool Opens;
    };
    const Case cases[] = {
        {"first resource, hint gone", false, true, true},
        {"never collected", false, false, false},
        {"hint still shown", true, true, false},
    };
    // Each case gets its own engine: the first one stores the collected flag, and the second
    // expects a store without it. The trigger handlers are called by hand, so no physics step is
    // involved.
    for (const Case& c : cases)
    {
        m_Engine = MakeEngine();
        m_Events.clear();
        if (c.Collected)
            m_Engine->Store().SetInt("HAS_COLLECTED_FIRST_RESOURCE", 1);
        Load({.Tracks = {}, .HintShown = c.HintShown});
        m_Area->OnTriggerEnter(Body());
        EXPECT_EQ(PanelShown(), c.Opens) << c.Name;
        EXPECT_EQ(MinimapShown(), !c.Opens) << c.Name;
        m_Area->OnTriggerExit(Body());
        EXPECT_FALSE(PanelShown()) << c.Name;
        EXPECT_TRUE(MinimapShown()) << c.Name;
        // Entering is reported only if the panel opened, while leaving is reported in all three
        // cases.
        const std::vector<std::string> expected =
            c.Opens ? std::vector<std::string>{"entered", "exit"} : std::vector<std::string>{"exit"};
        EXPECT_EQ(m_Events, expected) << c.Name << ": leaving reports even when nothing opened";
    }
}

TEST_F(UpgradeAreaTest, OthersComingAndGoingChangeNothing)
{
    m_Engine->Store().SetInt("HAS_COLLECTED_FIRST_RESOURCE", 1);
    Load();
    m_Area->OnTriggerEnter(ColliderOf("Stranger"));
    m_Area->OnTriggerEnter(ColliderOf("Mining Range")); // the astronaut's own range is not tagged
    EXPECT_FALSE(PanelShown());
    m_Area->OnTriggerEnter(Body());
    // A stranger leaving must not close the panel for the astronaut still inside, nor add an
    // "exit" to the events.
    m_Area->OnTriggerExit(ColliderOf("Stranger"));
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(MinimapShown());
    EXPECT_EQ(m_Events, std::vector<std::string>{"entered"});
}

// The hint is looked at on entry. Hiding it while the astronaut is inside raises no event by
// itself, so the astronaut has to leave and come back, which gives "exit" first and "entered"
// second.
TEST_F(UpgradeAreaTest, TheHintHiddenLaterLetsTheNextEntryOpenThePanel)
{
    m_Engine->Store().SetInt("HAS_COLLECTED_FIRST_RESOURCE", 1);
    Load({.Tracks = {}, .HintShown = true});
    m_Area->OnTriggerEnter(Body());
    EXPECT_FALSE(PanelShown());
    Object("Movement Hint").SetActive(false);
    m_Area->OnTriggerExit(Body());
    m_Area->OnTriggerEnter(Body());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(m_Events, (std::vector<std::string>{"exit", "entered"}));
}

TEST_F(UpgradeAreaTest, WalkingInAndOutThroughThePhysicsOpensAndClosesThePanel)
{
    m_Engine->Store().SetInt("HAS_COLLECTED_FIRST_RESOURCE", 1);
    Load({.Tracks = {}, .HintShown = false, .ZonePosition = {0, 0, 8}}); // a 6 x 6 box: z from 5 to 11
    Rigidbody& body = *Object("Astronaut").GetComponent<Rigidbody>();
    body.SetVelocity({0, 0, 5});
    // The scene places this camera at (5, 40, -3), so finding it at (0, 40, 0) shows that x and z
    // were taken from the astronaut and the height was kept.
    SceneNode& minimapCamera = Object("Minimap Camera").Node();
    EXPECT_EQ(minimapCamera.Position(), glm::vec3(0, 40, 0)) << "over the astronaut from its start";
    RunFrames(*m_Engine, 90); // 1.5 s: z 7.5
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(MinimapShown());
    const glm::vec3 astronaut = Object("Astronaut").Node().Position();
    EXPECT_EQ(minimapCamera.Position(), glm::vec3(astronaut.x, 40, astronaut.z))
        << "the camera follows at its own height, also while the minimap is hidden";
    // 150 frames at 5 units per second make 2.5 s. The body has a radius of 0.4, so it is clear of
    // the zone's far side once its centre is past 11.4.
    RunFrames(*m_Engine, 60); // z 12.5, out again
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(MinimapShown());
    EXPECT_EQ(m_Events, (std::vector<std::string>{"entered", "exit"}));
}
} // namespace
