// A trigger volume's enter and leave, turned into scene-wired calls and filtered by tag.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformTypes.h"
#include "platform/data/Fields.h"
#include "platform/scene/Scene.h"
#include "presentation/PresentationTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
// Loads a small scene with a trigger box, two bodies and a component that records calls, then
// moves the bodies in and out of the box and checks what was recorded and logged. The scene data
// wires the trigger's enter and exit to CallTarget::Note, which appends to the list behind
// Calls(). Load has to come before Place, and both run frames so the engine can act on the change.
constexpr float FRAME = 1.0f / 60.0f;

std::vector<std::string>& Calls()
{
    // The scene creates the CallTarget from data, so it reports through this shared list. The list
    // outlives each test, which is why SetUp has to clear it.
    static std::vector<std::string> calls;
    return calls;
}

class CallTarget : public Component
{
  public:
    static void Describe(Fields<CallTarget>& f) { f.Method("Note", &CallTarget::Note); }
    void Note(const std::string& text) { Calls().push_back(text); }
};

class TriggerEventTest : public testing::Test
{
  protected:
    // Runs once, before the suite's first test: the scene data names component types by string, so
    // they must be registered before Load.
    static void SetUpTestSuite()
    {
        RegisterPlatformTypes();
        RegisterPresentationTypes();
        RegisterType<CallTarget>("CallTarget");
    }
    void SetUp() override { Calls().clear(); }

    // One wired call. The names must match the "Target" object in Load and the method name given
    // in Describe.
    static nlohmann::json Note(const std::string& text)
    {
        return {{"target", "Target"}, {"component", "CallTarget"}, {"method", "Note"}, {"argument", text}};
    }
    static nlohmann::json Body(const std::string& name, const std::string& tag, float x)
    {
        return {{"name", name},
                {"tag", tag},
                {"position", {x, 0, 0}},
                {"components", {{{"type", "Rigidbody"}}, {{"type", "SphereCollider"}, {"radius", 0.5}}}}};
    }
    void Load(const std::string& tag, nlohmann::json zoneComponents = nullptr)
    {
        // Null picks the standard zone; a list passed in replaces it whole, and tag then goes
        // unused.
        if (zoneComponents.is_null())
            zoneComponents = {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 1, 2}}},
                              {{"type", "TriggerEvent"},
                               {"m_Tag", tag},
                               {"TriggerEnter", {Note("enter")}},
                               {"TriggerExit", {Note("exit")}}}};
        nlohmann::json objects = {{{"name", "Target"}, {"components", {{{"type", "CallTarget"}}}}},
                                  {{"name", "Zone"}, {"tag", "Area"}, {"components", zoneComponents}},
                                  Body("Astronaut", "Player", 20),
                                  Body("Rock", "", -20)};
        m_Engine.LoadScene({{"objects", objects}}, "trigger-event.json");
        // Both bodies spend these frames 20 units out, so a later Place to the middle is a real
        // crossing.
        Frames(2);
    }
    void Place(const std::string& name, float x)
    {
        m_Engine.GetScene().Find(name)->Node().SetPosition({x, 0, 0});
        Frames(2); // at least one physics step
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Engine.Frame(FRAME);
    }

    Engine m_Engine;
    LogCapture m_Log;
};

TEST_F(TriggerEventTest, AnEmptyTagFiresForEveryBodyAndEveryEnterIsLogged)
{
    Load("");
    Place("Rock", 0);
    Place("Astronaut", 0.5f);
    Place("Rock", -20);
    Place("Astronaut", 20);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"enter", "enter", "exit", "exit"}));
    // Rock's tag is empty, so the text ends right after the space. Rock has also left by now, yet
    // the count is 1: leaving adds no such line.
    EXPECT_EQ(m_Log.Count("ZoneObject of tag: Area Collided with Rock of tag "), 1);
    EXPECT_EQ(m_Log.Count("ZoneObject of tag: Area Collided with Astronaut of tag Player"), 1);
}

TEST_F(TriggerEventTest, ATagLetsOnlyItsBodiesThroughButEveryEnterIsLogged)
{
    Load("Player");
    Place("Rock", 0);
    Place("Rock", -20);
    EXPECT_TRUE(Calls().empty());
    Place("Astronaut", 0);
    Place("Astronaut", 20);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"enter", "exit"}));
    EXPECT_EQ(m_Log.Count("ZoneObject of tag: Area Collided with Rock of tag "), 1);
}

TEST_F(TriggerEventTest, WithoutAColliderItSaysHowToFixIt)
{
    Load("", {{{"type", "TriggerEvent"}}});
    EXPECT_TRUE(m_Log.Contains(
        "Component TriggerEvent on 'Zone' needs a collider on the same object; add one in the scene file."));
}
} // namespace
