// How bodies find static triggers (a grid of cells, a list of those that moved or came lately, a tree for
// the huge), checked against plain geometry step by step; and the lone body that the simulation could not
// make touch anything, moved without it but exactly as it moves bodies.

#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/Random.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr float STEP = 0.02f; // one frame of this length is one physics step

// The names of the objects its object overlaps now, kept from its enter and leave reports.
class OverlapSet : public Component
{
  public:
    std::set<std::string> Inside;
    int Duplicates = 0; // an enter while inside, or a leave while outside

    void OnTriggerEnter(Collider& other) override
    {
        Duplicates += !Inside.insert(other.Object().Name()).second;
    }
    void OnTriggerExit(Collider& other) override { Duplicates += Inside.erase(other.Object().Name()) == 0; }
};

struct Zone
{
    std::string Name;
    bool Box = false;
    float Size = 1.0f; // radius, or half the side of a square
};

class TriggerSearchTest : public testing::Test
{
  public: // the case tables below act through the fixture
    static void SetUpTestSuite()
    {
        RegisterPlatformTypes();
        RegisterType<OverlapSet>("OverlapSet");
    }

    SceneObject& Object(const std::string& name)
    {
        for (const auto& o : m_Engine.GetScene().Objects())
            if (o->Name() == name)
                return *o;
        throw std::runtime_error("no object " + name);
    }

    static nlohmann::json ZoneObject(const Zone& z, glm::vec3 at)
    {
        nlohmann::json collider =
            z.Box ? nlohmann::json{{"type", "BoxCollider"},
                                   {"isTrigger", true},
                                   {"size", {2 * z.Size, 1, 2 * z.Size}}}
                  : nlohmann::json{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", z.Size}};
        return {{"name", z.Name}, {"position", {at.x, at.y, at.z}}, {"components", {collider}}};
    }

    // True, false, or -1 where the two are too near touching for the answer to be worth checking.
    static int Overlaps(glm::vec3 centre, float radius, const Zone& z, glm::vec3 at)
    {
        float d = 0.0f;
        if (z.Box)
        {
            const float dx = std::max(std::abs(centre.x - at.x) - z.Size, 0.0f);
            const float dz = std::max(std::abs(centre.z - at.z) - z.Size, 0.0f);
            d = std::sqrt(dx * dx + dz * dz) - radius;
        }
        else
            d = glm::length(glm::vec2(centre.x - at.x, centre.z - at.z)) - radius - z.Size;
        // The simulation rounds a box by a skin of 0.01 units: near its edge, either answer will do.
        if (std::abs(d) < (z.Box ? 0.02f : 1e-3f))
            return -1;
        return d < 0.0f ? 1 : 0;
    }

    Engine m_Engine;
};

// A body with a trigger circle goes along a path through many zones while the game moves, disables and
// adds some of them; after every step its reports add up to exactly the zones it overlaps.
TEST_F(TriggerSearchTest, WhatABodyHearsIsWhatItOverlapsStepByStep)
{
    struct Case
    {
        const char* Name;
        std::function<void(TriggerSearchTest&, int step, std::vector<glm::vec3>& at, std::vector<bool>& on)>
            Act;
    };
    const std::vector<Case> cases = {
        {"still zones", [](TriggerSearchTest&, int, std::vector<glm::vec3>&, std::vector<bool>&) {}},
        {"zones that wander",
         [](TriggerSearchTest& t, int step, std::vector<glm::vec3>& at, std::vector<bool>&)
         {
             for (size_t i = 0; i < at.size(); i += 3)
             {
                 at[i].x += 0.37f * std::sin(0.1f * step + static_cast<float>(i));
                 at[i].z += 0.29f * std::cos(0.13f * step + static_cast<float>(i));
                 t.Object("Zone " + std::to_string(i)).Node().SetPosition(at[i]);
             }
         }},
        {"zones switched off and on",
         [](TriggerSearchTest& t, int step, std::vector<glm::vec3>&, std::vector<bool>& on)
         {
             for (size_t i = step % 5; i < on.size(); i += 7)
             {
                 on[i] = !on[i];
                 const std::string name = "Zone " + std::to_string(i);
                 t.Object(name).GetComponent<Collider>()->SetEnabled(on[i]);
                 if (!on[i]) // ended by the game: silently
                     t.Object("Body").GetComponent<OverlapSet>()->Inside.erase(name);
             }
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A lattice of small circles and squares, and one zone large enough to span many cells.
        std::vector<Zone> zones;
        std::vector<glm::vec3> at;
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < 400; ++i)
        {
            zones.push_back(
                {"Zone " + std::to_string(i), i % 4 == 3, 0.4f + 0.1f * static_cast<float>(i % 3)});
            at.push_back({static_cast<float>(i % 20) * 1.5f, 0.0f, static_cast<float>(i / 20) * 1.5f});
        }
        zones.push_back({"Zone 400", false, 9.0f}); // huge
        at.push_back({12.0f, 0.0f, 12.0f});
        for (size_t i = 0; i < zones.size(); ++i)
            objects.push_back(ZoneObject(zones[i], at[i]));
        const float radius = 2.5f;
        objects.push_back({{"name", "Body"},
                           {"position", {0, 0, 0}},
                           {"components",
                            {{{"type", "Rigidbody"}, {"constraints", {"FreezeAll"}}},
                             {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", radius}},
                             {{"type", "OverlapSet"}}}}});
        m_Engine.LoadScene({{"objects", objects}}, "trigger-search.json");
        std::vector<bool> on(zones.size(), true);
        auto& heard = *Object("Body").GetComponent<OverlapSet>();
        for (int step = 0; step < 300; ++step)
        {
            const float t = static_cast<float>(step) * 0.05f;
            const glm::vec3 centre(14.0f + 13.0f * std::sin(t), 0.0f, 14.0f + 12.0f * std::sin(0.77f * t));
            Object("Body").Node().SetPosition(centre);
            c.Act(*this, step, at, on);
            m_Engine.Frame(STEP);
            for (size_t i = 0; i < zones.size(); ++i)
            {
                const int expected = on[i] ? Overlaps(centre, radius, zones[i], at[i]) : 0;
                if (expected < 0)
                    continue;
                ASSERT_EQ(heard.Inside.count(zones[i].Name), static_cast<size_t>(expected))
                    << zones[i].Name << " at step " << step;
            }
        }
        EXPECT_EQ(heard.Duplicates, 0);
    }
}

// A zone the game sends to a position that is not a number, or very far, leaves the others working.
TEST_F(TriggerSearchTest, AZoneLostFarAwayOrAtNoNumberLeavesTheOthersWorking)
{
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 12; ++i)
        objects.push_back(ZoneObject({"Zone " + std::to_string(i), false, 0.5f}, {3.0f * i, 0.0f, 0.0f}));
    objects.push_back({{"name", "Body"},
                       {"position", {0, 0, 0}},
                       {"components",
                        {{{"type", "Rigidbody"}, {"constraints", {"FreezeAll"}}},
                         {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 1.0}},
                         {{"type", "OverlapSet"}}}}});
    m_Engine.LoadScene({{"objects", objects}}, "lost-zones.json");
    Object("Zone 1").Node().SetPosition({std::nanf(""), 0.0f, 0.0f});
    Object("Zone 2").Node().SetPosition({3e37f, 0.0f, -3e37f});
    for (int i = 0; i < 12; ++i) // enough moves that the cells are sorted again around the lost ones
        Object("Zone " + std::to_string(3 + i % 9)).Node().SetPosition({3.0f * (3 + i % 9), 0.0f, 0.1f * i});
    auto& heard = *Object("Body").GetComponent<OverlapSet>();
    for (int step = 0; step < 40; ++step)
    {
        Object("Body").Node().SetPosition({0.3f * step, 0.0f, 0.0f});
        m_Engine.Frame(STEP);
    }
    // At x = 11.7 the body (radius 1) overlaps the zone at 12 only.
    EXPECT_EQ(heard.Inside, (std::set<std::string>{"Zone 4"}));
    EXPECT_EQ(heard.Duplicates, 0);
}

// A lone body (no static solid, no other body with shapes) ends where the simulation's own step would
// have put it, to the bit: the same run beside a far wall, which makes the simulation step, agrees.
TEST_F(TriggerSearchTest, ALoneBodyMovesAsTheSimulationMovesIt)
{
    auto run = [this](bool withWall)
    {
        nlohmann::json objects = {
            {{"name", "Body"},
             {"position", {0.5, 0, -0.25}},
             {"components",
              {{{"type", "Rigidbody"}, {"drag", 0.7}, {"constraints", {"FreezePositionY"}}},
               {{"type", "SphereCollider"}, {"radius", 0.5}}}}}};
        if (withWall)
            objects.push_back({{"name", "Wall"},
                               {"position", {1000, 0, 1000}},
                               {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}});
        m_Engine.LoadScene({{"objects", objects}}, "lone-body.json");
        auto& body = *Object("Body").GetComponent<Rigidbody>();
        for (int step = 0; step < 200; ++step)
        {
            if (step % 10 == 0) // fast enough, at times, to meet the simulation's travel limit
                body.SetVelocity({40.0f * std::sin(0.3f * step), 0.0f, 150.0f * std::cos(0.2f * step)});
            m_Engine.Frame(STEP);
        }
        return std::pair(Object("Body").Node().Position(), body.Velocity());
    };
    const auto alone = run(false);
    const auto beside = run(true);
    EXPECT_EQ(alone.first, beside.first);
    EXPECT_EQ(alone.second, beside.second);
    EXPECT_GT(glm::length(alone.first), 1.0f);
}
} // namespace
