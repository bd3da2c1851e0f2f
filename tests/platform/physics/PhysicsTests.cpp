// The physics world under the scene: bodies driven through trigger volumes and against walls, the
// delivery of enter and leave reports, and what ends an overlap.

#include "control/CharacterIOMovement.h"
#include "control/ControlTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Runs small scenes written as JSON through a real Engine, frame by frame, and judges the physics
// by node positions and by the lists of enter and exit reports that recorder components gather.
// The suite registers component types first, because scenes name them as strings. A test then
// loads a scene, acts on objects looked up by name, runs some time and compares. Report lists are
// compared whole, so a missing, repeated or reordered report fails a test just as a wrong one
// does. Tests that go through a table of cases load a new scene for each case and look their
// objects up again.
constexpr float FRAME = 1.0f / 60.0f;

// Writes down every trigger report its object receives: "enter Zone", "exit Mover", ...
class TriggerRecorder : public Component
{
  public:
    std::vector<std::string> Reports;
    // Lets a test act in the middle of report delivery, on behalf of the object that owns this
    // recorder.
    std::function<void(Collider&)> OnFirstEnter; // runs once, on the next enter

    void OnTriggerEnter(Collider& other) override
    {
        // The name is read before the hook runs, because a hook may destroy the other object at
        // once.
        Reports.push_back("enter " + other.Object().Name());
        // The member is emptied before the call, so an enter that arrives during or after the hook
        // finds nothing to run. The function itself lives on in the local until the call returns.
        if (auto hook = std::exchange(OnFirstEnter, nullptr))
            hook(other);
    }
    void OnTriggerExit(Collider& other) override { Reports.push_back("exit " + other.Object().Name()); }
};

// Queues a velocity change in every physics step and notes the velocity it saw just after.
class Pusher : public Component
{
  public:
    glm::vec3 Change{0.0f};
    std::vector<glm::vec3> SeenAfterQueueing;

    void FixedUpdate() override
    {
        auto* body = GetComponent<Rigidbody>();
        // VelocityChange is the mode under test: the same Change must give the same velocity for a
        // mass of 1 and of 5.
        body->AddForce(Change, ForceMode::VelocityChange);
        // Read right after queueing, so it shows whether AddForce acts at once or waits for the
        // step that follows this handler.
        SeenAfterQueueing.push_back(body->Velocity());
    }
};

class PhysicsTest : public testing::Test
{
  public: // the case tables below act through the fixture
    static void SetUpTestSuite()
    {
        RegisterPlatformTypes();
        RegisterControlTypes();
        RegisterType<TriggerRecorder>("TriggerRecorder");
        RegisterType<Pusher>("Pusher");
    }

    // Wraps the array under "objects" and gives the scene a fixed file name. Both turn up in load
    // errors, and the test of the unknown constraint searches for them.
    void Load(const nlohmann::json& objects)
    {
        m_Engine.LoadScene({{"objects", objects}}, "physics-test.json");
    }

    void Run(float seconds)
    {
        // Adding 0.5 before the cast rounds to the nearest whole frame, so a quotient that lands
        // just under 6 for 0.1 s still gives 6 frames. 3 s gives 180.
        for (int i = 0, n = static_cast<int>(seconds / FRAME + 0.5f); i < n; ++i)
            m_Engine.Frame(FRAME);
    }

    // Returns the first object with the name, so names within one scene should differ. A name that
    // is not there throws, which fails the test at the lookup.
    SceneObject& Object(const std::string& name)
    {
        for (const auto& o : m_Engine.GetScene().Objects())
            if (o->Name() == name)
                return *o;
        throw std::runtime_error("no object " + name);
    }
    // Dereferences without a check: ask only for a component that the scene gave to that object.
    template <class T> T& Get(const std::string& name) { return *Object(name).GetComponent<T>(); }
    // Hands out the recorder's own list, not a copy, so a test can clear it. The reference is good
    // only as long as that recorder exists.
    std::vector<std::string>& ReportsOf(const std::string& name)
    {
        return Get<TriggerRecorder>(name).Reports;
    }

    // A square trigger without a Rigidbody, which makes it static. The size is the full side: size
    // 2 at x = 5 covers x from 4 to 6.
    static nlohmann::json Zone(const std::string& name, glm::vec3 at, float size)
    {
        return {{"name", name},
                {"position", {at.x, at.y, at.z}},
                {"components",
                 {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {size, 1, size}}},
                  {{"type", "TriggerRecorder"}}}}};
    }

    // A solid sphere of radius 0.5 that records its own reports. The extra components are appended
    // after the standard three, so the Rigidbody stays first.
    static nlohmann::json Body(const std::string& name, glm::vec3 at, nlohmann::json constraints,
                               nlohmann::json extra = nlohmann::json::array())
    {
        nlohmann::json components = {{{"type", "Rigidbody"}, {"constraints", constraints}},
                                     {{"type", "SphereCollider"}, {"radius", 0.5}},
                                     {{"type", "TriggerRecorder"}}};
        for (const auto& c : extra)
            components.push_back(c);
        return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", components}};
    }

    Engine m_Engine;
};

// Gives the empty list a type, since EXPECT_EQ cannot deduce one from bare braces.
const std::vector<std::string> NOTHING;

TEST_F(PhysicsTest, MoverDrivesThroughTriggerOnceAndStopsAtWall)
{
    nlohmann::json mover = Body("Mover", {0, 0, 0}, {"FreezePositionY", "FreezeRotation"},
                                {{{"type", "CharacterIOMovement"}, {"m_Model", "Mover Model"}}});
    mover["rotation"] = {0, 90, 0}; // facing +x
    // The child bears the name given in the component's m_Model field.
    mover["children"] = {{{"name", "Mover Model"}}};
    Load({mover,
          Zone("Zone", {5, 0, 0}, 2),
          {{"name", "Wall"},
           {"position", {10, 0, 0}},
           {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 10}}}}}}});
    m_Engine.Frame(FRAME);
    auto& movement = Get<CharacterIOMovement>("Mover");
    movement.RunTowards({1, 0, 0}, 1.0f);

    Run(3.0f);

    // The zone covers x from 4 to 6, so a body of radius 0.5 overlaps it while its centre is
    // between 3.5 and 6.5. Passing through must give one enter and one exit on each side, however
    // many steps the overlap lasts.
    EXPECT_EQ(ReportsOf("Zone"), (std::vector<std::string>{"enter Mover", "exit Mover"}));
    EXPECT_EQ(ReportsOf("Mover"), (std::vector<std::string>{"enter Zone", "exit Zone"}));
    // The wall's face is at x = 9.5 and the body's radius 0.5.
    EXPECT_NEAR(Object("Mover").Node().Position().x, 9.0f, 0.02f);
    EXPECT_FLOAT_EQ(Object("Mover").Node().Position().y, 0.0f);
}

// The passenger's own body is frozen, so only its parent's motion can bring it to the zone. It
// must still be reported like a body that moves by itself.
TEST_F(PhysicsTest, FrozenChildIsCarriedThroughTrigger)
{
    nlohmann::json shuttle = Body("Shuttle", {0, 0, 0}, {"FreezePositionY", "FreezeRotation"});
    shuttle["children"] = {Body("Passenger", {0, 1, 0}, {"FreezeAll"})};
    Load({shuttle, Zone("Zone", {6, 0, 0}, 2)});
    auto& passengerCollider = Get<SphereCollider>("Passenger");
    // Both spheres are solid, and with radii of 0.5 and centres 1 apart they meet from the start.
    // Ignoring the pair keeps contact between them from disturbing the drive.
    Physics::IgnoreCollision(Get<SphereCollider>("Shuttle"), passengerCollider);
    Get<Rigidbody>("Shuttle").SetVelocity({6, 0, 0});

    Run(2.0f);

    // 6 units per second for 2 seconds is 12.
    EXPECT_NEAR(Object("Passenger").Node().Position().x, 12.0f, 0.1f);
    EXPECT_FLOAT_EQ(Object("Passenger").Node().Position().y, 1.0f);
    EXPECT_EQ(ReportsOf("Passenger"), (std::vector<std::string>{"enter Zone", "exit Zone"}));
    // Both have the same x and radius and so cross the zone's edges together. The list therefore
    // also fixes the order of delivery: the shuttle, made first, comes first in the enters and in
    // the exits.
    EXPECT_EQ(ReportsOf("Zone"), (std::vector<std::string>{"enter Shuttle", "enter Passenger", "exit Shuttle",
                                                           "exit Passenger"}));
}

TEST_F(PhysicsTest, AnIgnoredWallLetsTheBodyThroughUntilRestored)
{
    Load({Body("Body", {0, 0, 0}, {"FreezePositionY", "FreezeRotation"}),
          {{"name", "Wall"},
           {"position", {3, 0, 0}},
           {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 10}}}}}},
          {{"name", "Far Wall"},
           {"position", {8, 0, 0}},
           {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 10}}}}}}});
    auto& body = Get<SphereCollider>("Body");
    Physics::IgnoreCollision(body, Get<BoxCollider>("Wall"));
    Physics::IgnoreCollision(body, Get<BoxCollider>("Far Wall"));
    // The last argument, false, takes back the line above, so this wall must stop the body again.
    Physics::IgnoreCollision(body, Get<BoxCollider>("Far Wall"), false);
    // Asked with the two colliders swapped from the call that set it: the order within a pair must
    // not matter.
    EXPECT_TRUE(Physics::GetIgnoreCollision(Get<BoxCollider>("Wall"), body));
    EXPECT_FALSE(Physics::GetIgnoreCollision(Get<BoxCollider>("Far Wall"), body));
    Get<Rigidbody>("Body").SetVelocity({5, 0, 0});
    Run(2.0f);
    // The far wall's face is at 7.5, less the radius of 0.5. Unhindered, the body would have
    // reached x = 10.
    EXPECT_NEAR(Object("Body").Node().Position().x, 7.0f, 0.02f); // through the first, stopped by the second
}

TEST_F(PhysicsTest, QueuedVelocityChangeIsAppliedInTheStepAfterTheHandlerWhateverTheMass)
{
    for (float mass : {1.0f, 5.0f})
    {
        // An engine of its own for each mass, so that no time or state left from the first run can
        // shift the single step counted below.
        Engine engine;
        engine.LoadScene({{"objects",
                           {{{"name", "Body"},
                             {"components",
                              {{{"type", "Rigidbody"}, {"mass", mass}, {"constraints", {"FreezePositionY"}}},
                               {{"type", "Pusher"}}}}}}}},
                         "push.json");
        auto& pusher = *engine.GetScene().Objects()[0]->GetComponent<Pusher>();
        auto& body = *pusher.GetComponent<Rigidbody>();
        pusher.Change = {1, 0, 0};
        engine.Frame(0.02f); // one physics step
        ASSERT_EQ(pusher.SeenAfterQueueing.size(), 1u);
        EXPECT_EQ(pusher.SeenAfterQueueing[0], glm::vec3(0.0f)) << "mass " << mass;
        // The handler saw zero, yet by the end of the same frame the change is in the velocity,
        // and the position has already moved by 1 * 0.02. The step applies queued changes before
        // it moves the body.
        EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-5f) << "mass " << mass;
        EXPECT_NEAR(body.Node().Position().x, 0.02f, 1e-5f) << "mass " << mass;
    }
}

TEST_F(PhysicsTest, MovingTheNodeOfAFreeBodyTeleportsIt)
{
    Load({Body("Body", {0, 0, 0}, {"FreezePositionY"}), Zone("Zone", {20, 0, 0}, 2)});
    // Runs the body at the origin first, so that the move below is a jump of a simulated body and
    // not just its starting place.
    m_Engine.Frame(FRAME);
    Object("Body").Node().SetPosition({20, 0, 0});
    Run(0.1f);
    EXPECT_EQ(ReportsOf("Body"), (std::vector<std::string>{"enter Zone"}));
    EXPECT_EQ(Object("Body").Node().Position(), glm::vec3(20, 0, 0));
}

// The two zones lie on the same spot from the start, so a report between static triggers would
// show before anything is moved.
TEST_F(PhysicsTest, StaticTriggersMovedByTheGameStillMeetBodies)
{
    Load({Body("Body", {0, 0, 0}, {"FreezeAll"}), Zone("Zone", {20, 0, 0}, 2), Zone("Other", {20, 0, 0}, 2)});
    Run(0.1f);
    EXPECT_EQ(ReportsOf("Zone"), NOTHING) << "two static triggers never report each other";
    Object("Zone").Node().SetPosition({0, 0, 0});
    Run(0.1f);
    EXPECT_EQ(ReportsOf("Zone"), (std::vector<std::string>{"enter Body"}));
}

// A collider without a body goes where its node goes, however the node got there.
TEST_F(PhysicsTest, StaticTriggersFollowMovesOfTheirNodeAndItsAncestors)
{
    struct Case
    {
        const char* Name;
        std::function<void(PhysicsTest&)> Move; // brings the zone from x = 20 to the body at the origin
    };
    const std::vector<Case> cases = {
        {"its own node",
         [](PhysicsTest& t) {
             t.Object("Zone").Node().SetLocalPosition({0, 0, 0});
         }},
        {"its parent",
         [](PhysicsTest& t) {
             // The zone keeps its local x of 20 under Holder, so -20 + 20 puts it at the origin.
             t.Object("Holder").Node().SetPosition({-20, 0, 0});
         }},
        {"its grandparent, turned",
         [](PhysicsTest& t)
         {
             // Half a turn about the up axis takes the zone from x = 20 to x = -20, and moving Top
             // to 20 then brings it to 0. Both the turn and the move have to reach the collider.
             t.Object("Top").Node().SetRotation(glm::angleAxis(glm::radians(180.0f), Math::UP));
             t.Object("Top").Node().SetPosition({20, 0, 0});
         }},
        {"a new parent, keeping its local pose",
         [](PhysicsTest& t) { t.Object("Zone").Node().SetParent(&t.Object("Elsewhere").Node(), false); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        nlohmann::json top = {
            {"name", "Top"},
            {"children", {{{"name", "Holder"}, {"children", {Zone("Zone", {20, 0, 0}, 2)}}}}}};
        // Elsewhere stands at x = -20, so a zone hung under it with its local x of 20 unchanged
        // lands on the body.
        Load({Body("Body", {0, 0, 0}, {"FreezeAll"}),
              top,
              {{"name", "Elsewhere"}, {"position", {-20, 0, 0}}}});
        Run(0.1f);
        // An overlap before the move would make the checks after it meaningless, so the test stops
        // here if there is one.
        ASSERT_EQ(ReportsOf("Body"), NOTHING);
        c.Move(*this);
        Run(0.1f);
        EXPECT_EQ(ReportsOf("Body"), (std::vector<std::string>{"enter Zone"}));
        EXPECT_EQ(ReportsOf("Zone"), (std::vector<std::string>{"enter Body"}));
    }
}

// A solid without a body that the game moves keeps its overlaps while it still overlaps.
TEST_F(PhysicsTest, AMovedWallStaysInsideABodysTriggerUntilItLeavesIt)
{
    // The wall covers x from 1 to 2: clear of the body's solid sphere of radius 0.5, but inside
    // its trigger of radius 2. The trigger alone accounts for the reports.
    Load({Body("Body", {0, 0, 0}, {"FreezeAll"},
               {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 2}}}),
          {{"name", "Wall"},
           {"position", {1.5f, 0, 0}},
           {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}, {{"type", "TriggerRecorder"}}}}}});
    Run(0.1f);
    ASSERT_EQ(ReportsOf("Body"), (std::vector<std::string>{"enter Wall"}));
    // The wall now starts at x = 1.1, still within the radius of 2. Moving a static collider must
    // not end the overlap and begin it anew, which would show as an extra exit and enter.
    Object("Wall").Node().SetPosition({1.6f, 0, 0.2f});
    Run(0.1f);
    EXPECT_EQ(ReportsOf("Body"), (std::vector<std::string>{"enter Wall"})) << "still inside: nothing new";
    Object("Wall").Node().SetPosition({10, 0, 0});
    Run(0.1f);
    EXPECT_EQ(ReportsOf("Body"), (std::vector<std::string>{"enter Wall", "exit Wall"}));
    EXPECT_EQ(ReportsOf("Wall"), (std::vector<std::string>{"enter Body", "exit Body"}));
}

// Ending an overlap on purpose is silent on both sides; undoing it reports a fresh enter.
TEST_F(PhysicsTest, OverlapsEndedByTheGameEndSilentlyAndComeBackAsFreshEnters)
{
    struct Case
    {
        const char* Name;
        std::function<void(PhysicsTest&)> End;
        std::function<void(PhysicsTest&)> Undo; // empty: cannot be undone
    };
    const std::vector<Case> cases = {
        {"disable the trigger", [](PhysicsTest& t) { t.Get<BoxCollider>("Zone").SetEnabled(false); },
         [](PhysicsTest& t) { t.Get<BoxCollider>("Zone").SetEnabled(true); }},
        {"disable the body's collider",
         [](PhysicsTest& t) { t.Get<SphereCollider>("Body").SetEnabled(false); },
         [](PhysicsTest& t) { t.Get<SphereCollider>("Body").SetEnabled(true); }},
        {"deactivate the trigger's object", [](PhysicsTest& t) { t.Object("Zone").SetActive(false); },
         [](PhysicsTest& t) { t.Object("Zone").SetActive(true); }},
        {"deactivate the body's object", [](PhysicsTest& t) { t.Object("Body").SetActive(false); },
         [](PhysicsTest& t) { t.Object("Body").SetActive(true); }},
        {"ignore the pair",
         [](PhysicsTest& t)
         { Physics::IgnoreCollision(t.Get<SphereCollider>("Body"), t.Get<BoxCollider>("Zone")); },
         [](PhysicsTest& t)
         { Physics::IgnoreCollision(t.Get<SphereCollider>("Body"), t.Get<BoxCollider>("Zone"), false); }},
        {"destroy the trigger's object",
         [](PhysicsTest& t) { t.m_Engine.GetScene().Destroy(t.Object("Zone")); },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Load({Body("Body", {0, 0, 0}, {"FreezeAll"}), Zone("Zone", {0, 0, 0}, 2)});
        Run(0.1f);
        ASSERT_EQ(ReportsOf("Body"), (std::vector<std::string>{"enter Zone"}));
        // Taken before End acts, and cleared so that what follows counts only reports made from
        // then on.
        auto body = &ReportsOf("Body");
        auto zone = &ReportsOf("Zone");
        body->clear();
        zone->clear();
        c.End(*this);
        Run(0.1f);
        EXPECT_EQ(*body, NOTHING);
        // Must come before the zone's list is read: the case without an Undo has destroyed the
        // zone, and its recorder with it.
        if (!c.Undo)
            continue;
        EXPECT_EQ(*zone, NOTHING);
        c.Undo(*this);
        Run(0.1f);
        EXPECT_EQ(*body, (std::vector<std::string>{"enter Zone"}));
        EXPECT_EQ(*zone, (std::vector<std::string>{"enter Body"}));
    }
}

// Handlers may change the world while the step's reports are delivered. The body (made first) hears
// first; a pair its handler ends is not reported to the trigger, and the world stays consistent.
TEST_F(PhysicsTest, HandlersMayChangeTheWorldDuringDelivery)
{
    struct Case
    {
        const char* Name;
        std::function<void(PhysicsTest&, Collider& zone)> Act;
        std::vector<std::string> ZoneHears; // over the whole run
    };
    // The outcome depends on whether the body's handler ends the pair before the zone's turn.
    // Disabling, deactivating or destroying at once does, so the zone hears nothing. Destroy waits
    // for the end of the frame, so the zone still gets its enter, but no exit follows.
    const std::vector<Case> cases = {
        {"disable own collider",
         [](PhysicsTest& t, Collider&) { t.Get<SphereCollider>("Body").SetEnabled(false); },
         {}},
        {"disable the other's collider", [](PhysicsTest&, Collider& zone) { zone.SetEnabled(false); }, {}},
        {"deactivate itself", [](PhysicsTest& t, Collider&) { t.Object("Body").SetActive(false); }, {}},
        {"deactivate the other", [](PhysicsTest&, Collider& zone) { zone.Object().SetActive(false); }, {}},
        {"destroy the other now",
         [](PhysicsTest& t, Collider& zone) { t.m_Engine.GetScene().DestroyImmediate(zone.Object()); },
         {}},
        {"destroy itself at the end of the frame",
         [](PhysicsTest& t, Collider&) { t.m_Engine.GetScene().Destroy(t.Object("Body")); },
         {"enter Body"}},
        {"move itself away",
         [](PhysicsTest& t, Collider&) {
             // A move does not end the pair during delivery: the zone still hears the enter, and
             // the exit comes once a later step finds the two apart.
             t.Object("Body").Node().SetPosition({50, 0, 0});
         },
         {"enter Body", "exit Body"}},
        {"add a trigger to itself",
         [](PhysicsTest& t, Collider&)
         {
             // The new sphere forms a second pair with the zone. Reports go by pair of colliders,
             // not by object, hence the second enter.
             auto& c = t.Object("Body").AddComponent<SphereCollider>();
             c.SetTrigger(true);
         },
         {"enter Body", "enter Body"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Load({Body("Body", {0, 0, 0}, {"FreezeAll"}), Zone("Zone", {0, 0, 0}, 2)});
        Get<TriggerRecorder>("Body").OnFirstEnter = [this, &c](Collider& zone) { c.Act(*this, zone); };
        Run(0.2f);
        // Searches by hand because Object would throw in the case where the zone has been
        // destroyed. Then there is no list left to compare.
        for (const auto& o : m_Engine.GetScene().Objects())
        {
            if (o->Name() == "Zone")
            {
                EXPECT_EQ(o->GetComponent<TriggerRecorder>()->Reports, c.ZoneHears);
            }
        }
    }
}

// Runs the same scene twice on one engine, so anything carried over from the first run would show
// as a difference too.
TEST_F(PhysicsTest, SameSceneSameStepsSameResult)
{
    auto run = [this]
    {
        nlohmann::json a = Body("A", {0, 0, 0}, {"FreezePositionY", "FreezeRotation"});
        // Set off by 0.2 in z, so that the two meet at a slant and the collision changes more than
        // their speed along x.
        nlohmann::json b = Body("B", {3, 0, 0.2f}, {"FreezePositionY", "FreezeRotation"});
        Load({a, b, Zone("Zone", {1.5f, 0, 0}, 1)});
        Get<Rigidbody>("A").SetVelocity({4, 0, 0});
        Get<Rigidbody>("B").SetVelocity({-4, 0, 0});
        Run(1.5f);
        // The pair holds copies, which the second run needs, since it loads a new scene.
        return std::pair(Object("A").Node().Position(), ReportsOf("Zone"));
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first.first, second.first); // exactly: the two bodies collided on the way
    EXPECT_EQ(first.second, second.second);
    // Unhindered, A would end at x = 4 * 1.5 = 6, so a value below 3 shows that the collision did
    // happen.
    EXPECT_LT(first.first.x, 3.0f);
}

TEST_F(PhysicsTest, CapsuleLyingDownReachesAlongItsAxis)
{
    nlohmann::json capsule = {
        {"name", "Capsule"},
        {"components",
         {{{"type", "Rigidbody"}, {"constraints", {"FreezeAll"}}},
          {{"type", "CapsuleCollider"}, {"radius", 0.5}, {"height", 6}, {"direction", 0}},
          {{"type", "TriggerRecorder"}}}}};
    // Direction 0 lays the capsule along x, where half its height reaches to 3. Right covers x
    // from 2.7 to 2.9 and is met; Ahead lies as far off along z, where only the radius of 0.5
    // counts.
    Load({capsule, Zone("Right", {2.8f, 0, 0}, 0.2f), Zone("Ahead", {0, 0, 2.8f}, 0.2f)});
    Run(0.1f);
    EXPECT_EQ(ReportsOf("Capsule"), (std::vector<std::string>{"enter Right"}));
}

TEST_F(PhysicsTest, UnknownConstraintNameIsRefusedWithItsPath)
{
    // Caught by hand because two parts of the message are checked: where in the scene the value
    // stands, and the value itself.
    try
    {
        Load({{{"name", "Body"},
               {"components", {{{"type", "Rigidbody"}, {"constraints", {"FreezeEverything"}}}}}}});
        FAIL() << "expected a SceneLoadError";
    }
    catch (const SceneLoadError& e)
    {
        EXPECT_NE(std::string(e.what()).find("physics-test.json: /objects/0/components/0/constraints/0"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("FreezeEverything"), std::string::npos) << e.what();
    }
}
} // namespace
