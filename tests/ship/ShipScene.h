#pragma once
// Small headless scenes for the ship's tests: the mining scene's astronaut (with a body collider, so
// tagged volumes see it), a probe that scene events can call, flying-unit templates, and builders for
// stash areas and the ship. A fixture launches a scene over a save file and relaunches it over the same
// file, as a restart would.

#include "../resources/MiningScene.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/save/PreferenceStore.h"
#include "presentation/CutsceneBase.h"
#include "ship/Spaceship.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Binds the ship beside what the economy's installer binds.
class ShipTestInstaller : public SceneInstaller
{
  public:
    static void Describe(Fields<ShipTestInstaller>& f)
    {
        f.Field("m_Spaceship", &ShipTestInstaller::m_Spaceship);
    }
    void InstallBindings() override { Container().BindInstance<Spaceship>(m_Spaceship); }

  private:
    Spaceship* m_Spaceship = nullptr;
};

// Scene events call Note("text"); the running test hears it through Sink.
class EventProbe : public Component
{
  public:
    static std::function<void(const std::string&)>& Sink()
    {
        static std::function<void(const std::string&)> sink;
        return sink;
    }
    static void Describe(Fields<EventProbe>& f) { f.Method("Note", &EventProbe::Note); }
    void Note(const std::string& text)
    {
        if (Sink())
            Sink()(text);
    }
};

// A cutscene that notes when it plays and when its body ends, one frame later.
class TestCutscene : public CutsceneBase
{
  public:
    static void Describe(Fields<TestCutscene>& f)
    {
        f.Field("m_OnStart", &TestCutscene::m_OnStart).Field("m_OnFinish", &TestCutscene::m_OnFinish);
    }

  protected:
    Routine Animate() override { co_await NextFrame{}; }
};

inline void RegisterShipTestTypes()
{
    RegisterEconomyTestTypes();
    RegisterType<ShipTestInstaller>("ShipTestInstaller");
    RegisterType<EventProbe>("EventProbe");
    RegisterType<TestCutscene>("TestCutscene");
}

inline nlohmann::json Note(const std::string& text)
{
    return {{"target", "Probe"}, {"component", "EventProbe"}, {"method", "Note"}, {"argument", text}};
}

inline nlohmann::json Call(const std::string& target, const std::string& component, const std::string& method)
{
    return {{"target", target}, {"component", component}, {"method", method}};
}

inline nlohmann::json Price(const std::vector<std::pair<std::string, float>>& entries)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [kind, amount] : entries)
        list.push_back({{"m_Type", kind}, {"m_Amount", amount}});
    return {{"m_Resources", list}};
}

// A cost label: an UpgradeUIResource showing its amount on its own text label.
inline nlohmann::json CostLabel(const std::string& name, const std::string& kind)
{
    return {
        {"name", name},
        {"components",
         {{{"type", "UpgradeUIResource"}, {"m_Type", kind}, {"m_Label", name}}, {{"type", "TextLabel"}}}}};
}

struct StashSetup
{
    std::string Name = "Stash A";
    int Id = 1;
    std::vector<std::pair<std::string, float>> Cost{{"IRON", 3.0f}};
    glm::vec3 Position{10.0f, 0.0f, 0.0f};
    int MinRate = 5;
    int MaxRate = 15;
    float RampSeconds = 2.0f;
};

// A stash area with its drop place (a Player-tagged trigger volume calling StartSpent / StopSpent), its
// price panel with one label per flying kind, its charge ring, and its unlock events noted by the probe.
inline nlohmann::json StashObject(const StashSetup& s)
{
    const std::string& n = s.Name;
    nlohmann::json labels = nlohmann::json::array();
    nlohmann::json labelObjects = nlohmann::json::array();
    for (const char* kind : {"IRON", "NICKEL", "GOLD"})
    {
        labels.push_back(n + " " + kind);
        labelObjects.push_back(CostLabel(n + " " + kind, kind));
    }
    return {{"name", n},
            {"position", Vec(s.Position)},
            {"components",
             {{{"type", "StashArea"},
               {"m_ID", s.Id},
               {"m_OnUnlock", {Note(n + " unlock")}},
               {"m_OnJustUnlock", {Note(n + " just-unlock")}},
               {"m_PlayerInventory", "PlayerInventory"},
               {"m_Cost", Price(s.Cost)},
               {"m_MinResourcesDropPerSecond", s.MinRate},
               {"m_MaxResourcesDropPerSecond", s.MaxRate},
               {"m_TimeToReachMaxDrop", s.RampSeconds},
               {"m_Animator", n},
               {"m_Iron", "Iron Unit"},
               {"m_Gold", "Gold Unit"},
               {"m_Nickel", "Nickel Unit"},
               {"m_Content", n + " Content"},
               {"m_ResourcesCost", labels},
               {"m_Circle", n + " Circle"},
               {"m_CircleFill", n + " Fill"}},
              {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {3, 1, 3}}},
              {{"type", "Animator"}}}},
            {"children",
             {{{"name", n + " Drop"},
               {"components",
                {{{"type", "TriggerEvent"},
                  {"m_Tag", "Player"},
                  {"TriggerEnter", {Call(n, "StashArea", "StartSpent")}},
                  {"TriggerExit", {Call(n, "StashArea", "StopSpent")}}},
                 {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 1.0}}}}},
              {{"name", n + " Content"}, {"active", false}, {"children", labelObjects}},
              {{"name", n + " Circle"},
               {"active", false},
               {"children",
                {{{"name", n + " Fill"}, {"components", {{{"type", "Image"}, {"fillAmount", 0}}}}}}}}}}};
}

// Room colours, one per state, easy to tell apart in expectations.
inline const glm::vec4 LOCKED{1, 0, 0, 1}, UNLOCKING{1, 1, 0, 1}, UNLOCKED{0, 1, 0, 1}, INSIDE{0, 0, 1, 1};

// A room repaired by a stash area: its trigger volume, name plate, two-slot strip, one item whose fix
// the probe notes, its cutscene and its analytics.
inline nlohmann::json RoomObject(const std::string& n, const std::string& stash, const glm::vec3& at,
                                 const std::string& roomName = "Lab")
{
    auto colour = [](const glm::vec4& c) { return nlohmann::json{c.x, c.y, c.z, c.w}; };
    return {{"name", n},
            {"position", Vec(at)},
            {"components",
             {{{"type", "Room"},
               {"m_OnAlreadyUnlocked", {Note(n + " already")}},
               {"m_StashArea", stash},
               {"m_Label", n + " Label"},
               {"m_Strip", n + " Strip"},
               {"m_LockedColor", colour(LOCKED)},
               {"m_UnlockingColor", colour(UNLOCKING)},
               {"m_UnlockedColor", colour(UNLOCKED)},
               {"m_PlayerInsideColor", colour(INSIDE)},
               {"m_Cutscene", n + " Cutscene"},
               {"m_ItemsToFix", {n + " Item"}}},
              {{"type", "RoomAnalytics"}, {"m_RoomName", roomName}, {"m_StashArea", stash}},
              {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {6, 1, 6}}}}},
            {"children",
             {{{"name", n + " Label"}, {"components", {{{"type", "TextLabel"}}}}},
              {{"name", n + " Strip"},
               {"components",
                {{{"type", "MeshRenderer"},
                  {"materials", {{{"color", {1, 1, 1, 1}}}, {{"color", {1, 1, 1, 1}}}}}}}}},
              {{"name", n + " Item"},
               {"components", {{{"type", "RoomItem"}, {"OnFix", {Note(n + " item fixed")}}}}}},
              {{"name", n + " Cutscene"},
               {"components",
                {{{"type", "TestCutscene"},
                  {"m_OnStart", {Note(n + " cutscene")}},
                  {"m_OnFinish", {Note(n + " cutscene end")}}}}}}}}};
}

// An interior volume of the ship, a box of 10 around (x, 0, 40), telling the ship of the player.
inline nlohmann::json Interior(const std::string& name, float x)
{
    return {{"name", name},
            {"position", {x, 0, 40}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {10, 1, 10}}},
              {{"type", "TriggerEvent"},
               {"m_Tag", "Player"},
               {"TriggerEnter", {Call("Spaceship", "Spaceship", "PlayerEntered")}},
               {"TriggerExit", {Call("Spaceship", "Spaceship", "PlayerExit")}}}}}};
}

inline nlohmann::json UnitTemplate(const std::string& name, float duration = 0.25f)
{
    return {{"name", name},
            {"components",
             {{{"type", "ResourcePileItem"}, {"m_Duration", duration}, {"m_Curve", {{0, 0}, {1, 1}}}},
              {{"type", "MeshRenderer"}}}}};
}

// The ship: its animator, the stash areas of each level (by name) and the level-up cutscene.
inline nlohmann::json ShipObject(const std::vector<std::vector<std::string>>& levels)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& areas : levels)
        list.push_back({{"m_StashAreas", areas}});
    return {{"name", "Spaceship"},
            {"position", {0, 0, 40}},
            {"components",
             {{{"type", "Spaceship"},
               {"m_Animator", "Spaceship"},
               {"m_LevelsStashAreas", list},
               {"m_Cutscene", "Ship Cutscene"}},
              {{"type", "Animator"}}}},
            {"children",
             {{{"name", "Ship Cutscene"},
               {"components",
                {{{"type", "TestCutscene"},
                  {"m_OnStart", {Note("ship cutscene")}},
                  {"m_OnFinish", {Note("ship cutscene end")}}}}}}}}};
}

// The mining scene with the ship bound (the caller adds the object named "Spaceship") and a body
// collider on the astronaut, so that Player-tagged volumes see it.
inline nlohmann::json MiningSceneWithShip()
{
    nlohmann::json scene = MiningScene({});
    scene["objects"][0]["components"].push_back(
        {{"type", "ShipTestInstaller"}, {"m_Spaceship", "Spaceship"}});
    for (auto& o : scene["objects"])
        if (o["name"] == "Astronaut")
            o["components"].push_back({{"type", "SphereCollider"}, {"radius", 0.3}});
    return scene;
}

// The mining scene's astronaut at the origin, the probe, the ship and the given objects.
inline nlohmann::json ShipScene(const std::vector<nlohmann::json>& objects,
                                const std::vector<std::vector<std::string>>& levels = {},
                                const std::vector<nlohmann::json>& templates = {})
{
    nlohmann::json scene = MiningSceneWithShip();
    scene["objects"].push_back({{"name", "Probe"}, {"components", {{{"type", "EventProbe"}}}}});
    scene["objects"].push_back(ShipObject(levels));
    for (const auto& o : objects)
        scene["objects"].push_back(o);
    for (const char* unit : {"Iron Unit", "Gold Unit", "Nickel Unit"})
        scene["templates"].push_back(UnitTemplate(unit));
    for (const auto& t : templates)
        scene["templates"].push_back(t);
    return scene;
}

class ShipSceneTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Dir = std::filesystem::temp_directory_path() /
                ("starwreck-ship-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_Dir);
        EventProbe::Sink() = [this](const std::string& text) { Record(text); };
    }
    void TearDown() override
    {
        EventProbe::Sink() = nullptr;
        m_Engine.reset();
        std::filesystem::remove_all(m_Dir);
    }

    // Loads the scene in a new engine over the test's save file (the previous engine quits first).
    void Launch(const nlohmann::json& scene)
    {
        if (m_Engine)
            m_Engine->Quit();
        m_Engine.reset();
        m_Engine = MakeEngine(PreferenceStore::Open(m_Dir / "save.sqlite"));
        AddMiningAssets(*m_Engine);
        m_Engine->LoadScene(scene, "ship-test.json");
    }

    void Record(const std::string& entry) { m_Record.push_back(entry); }
    std::vector<std::string> TakeRecord() { return std::exchange(m_Record, {}); }

    Scene& GetScene() { return m_Engine->GetScene(); }
    PreferenceStore& Store() { return m_Engine->Store(); }
    PlayerInventory& Inventory() { return *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory"); }
    float Held(ResourceType type) { return Inventory().GetResourceAmount(type).Amount(); }
    SceneObject& Object(const std::string& name)
    {
        SceneObject* o = FindAny(GetScene(), name);
        if (!o)
            throw std::runtime_error("no object named " + name);
        return *o;
    }
    template <class T> T& Get(const std::string& name) { return *Object(name).GetComponent<T>(); }

    // Teleports the astronaut; the next physics step reports what it entered and left.
    void MoveTo(const glm::vec3& at) { Object("Astronaut").Node().SetPosition(at); }
    void MoveAway() { MoveTo({-40.0f, 0.0f, 0.0f}); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Engine->Frame(FRAME);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5f)); }
    template <class F> int RunUntil(F&& done, int limit = 3000)
    {
        int frames = 0;
        while (!done() && frames < limit)
        {
            m_Engine->Frame(FRAME);
            ++frames;
        }
        return frames;
    }
    double Now() { return m_Engine->Clock().Time(); }

    std::filesystem::path m_Dir;
    std::unique_ptr<Engine> m_Engine;
    std::vector<std::string> m_Record;
    LogCapture m_Log;
};
