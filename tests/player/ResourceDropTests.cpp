// Resource loss at death and the pickups it leaves: how the loss is split over the carried kinds, where
// the pickups land, what the registry saves, how the mining range picks them up (caps, collection off),
// and that a restart brings back exactly the ones still lying in the world.

#include "resources/EconomyTestSupport.h"

#include "foundation/PlayerConfig.h"
#include "foundation/SaveKeys.h"
#include "foundation/SavedArrays.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/DesktopHaptics.h"
#include "player/DropableResource.h"
#include "player/ObjectPositionSaver.h"
#include "player/PlayerLife.h"
#include "player/PlayerResourceDroper.h"
#include "resources/PlayerInventory.h"
#include "resources/PlayerResourceCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace
{
// Binds what the drop's components ask the container for.
class DropTestInstaller : public SceneInstaller
{
  public:
    // Ties the scene file's keys to the members; the strings have to match the keys that DropScene
    // writes for this installer.
    static void Describe(Fields<DropTestInstaller>& f)
    {
        f.Field("m_Player", &DropTestInstaller::m_Player)
            .Field("m_DeathPopup", &DropTestInstaller::m_DeathPopup)
            .Field("m_ObjectPositionSaver", &DropTestInstaller::m_ObjectPositionSaver);
    }
    void InstallBindings() override
    {
        // The pointers come from the scene's references, so these must be filled in before the
        // bindings are installed.
        Container().BindInstance<Player>(m_Player);
        Container().BindInstance<DeathPopup>(m_DeathPopup);
        Container().BindInstance<ObjectPositionSaver>(m_ObjectPositionSaver);
    }

  private:
    // The scene owns the three components; the installer just points at them.
    Player* m_Player = nullptr;
    DeathPopup* m_DeathPopup = nullptr;
    ObjectPositionSaver* m_ObjectPositionSaver = nullptr;
};

// What a test can vary. Launch reads these values when it builds the assets and the scene, so a
// change takes effect at the next Launch and not in the running engine.
struct DropSetup
{
    // The height is not zero, so a pickup left at a default height of 0 would fail the comparison
    // with the death spot.
    glm::vec3 DeathSpot{4.0f, 0.75f, -2.0f};
    float Radius = 3.0f;
    float Percentage = 20.0f;
    // A negative cap leaves the kinds without a limit; one test collects 300 iron under this
    // default.
    float MaxIndividual = -1.0f;
    bool DropsEnabled = true;
    // When false, the Player's reference to the droper is left out, while the droper component
    // itself stays on the astronaut.
    bool PlayerKnowsDroper = true;
    // The droper's templates; TIME_CRYSTAL, PLATINUM and QUANTUORIUM have none.
    std::vector<std::string> DropKinds{"IRON", "NICKEL", "GOLD", "INFINITYUM"};
    // The registry's templates by kind value: only the first three kinds come back after a restart.
    std::vector<std::string> SaverKinds{"IRON", "NICKEL", "GOLD"};
};

// About 58 units from the default DeathSpot, far beyond the scatter and the mining range, so an
// astronaut standing here touches no dropped pickup.
const glm::vec3 AWAY{-40.0f, 0.75f, -40.0f};

nlohmann::json Vec(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

// Keeps the order of the kinds, which matters for the registry: it finds a template by using the
// kind value as index. Starting from an explicit array makes an empty list come out as [] and not
// as null.
nlohmann::json TemplateNames(const std::vector<std::string>& kinds)
{
    nlohmann::json names = nlohmann::json::array();
    for (const std::string& kind : kinds)
        names.push_back("Pickup " + kind);
    return names;
}

// Builds one pickup template: the behaviour and a trigger sphere on the root, the mesh on a child
// that can be turned without turning the root. The collider must stay second in the component
// list, since a test removes it by index. The two-point curve is there so that flight progress
// equals elapsed time over 0.5 s, which the flight test relies on.
nlohmann::json PickupTemplate(const std::string& kind, int id)
{
    const std::string model = "Pickup " + kind + " Model";
    return {{"name", "Pickup " + kind},
            {"tag", "Drop"},
            {"components",
             {{{"type", "DropableResource"},
               {"m_ID", id},
               {"m_Type", kind},
               {"m_VisualsObject", model},
               {"m_Model", model},
               {"m_CollectAnimationDuration", 0.5},
               {"m_CollectCurve", {{0, 0}, {1, 1}}}},
              {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.3}}}},
            {"children",
             {{{"name", model}, {"components", {{{"type", "MeshRenderer"}, {"mesh", "Pickup_" + kind}}}}}}}};
}

nlohmann::json DropScene(const DropSetup& s)
{
    // The player's block is built apart from the rest so that one reference can be added or left
    // out.
    nlohmann::json player = {{"type", "Player"},
                             {"m_BeginAtSpawnPoint", false},
                             {"m_PlayerOxygen", "Astronaut"},
                             {"m_PlayerLife", "Astronaut"},
                             {"m_PlayerResourceCollector", "Mining Range"},
                             {"m_Inventory", "PlayerInventory"},
                             {"m_Rigidbody", "Astronaut"},
                             {"m_Config", "PlayerConfig"}};
    if (s.PlayerKnowsDroper)
        player["m_PlayerResourceDroper"] = "Astronaut";
    nlohmann::json objects = {{{"name", "Game"},
                               {"components",
                                {{{"type", "DropTestInstaller"},
                                  {"m_Player", "Astronaut"},
                                  {"m_DeathPopup", "Death Popup"},
                                  {"m_ObjectPositionSaver", "Pickups"}}}}},
                              {{"name", "Pool Manager"}, {"components", {{{"type", "PoolManager"}}}}},
                              {{"name", "Death Popup"}, {"components", {{{"type", "DeathPopup"}}}}},
                              {{"name", "Pickups"},
                               {"components",
                                {{{"type", "ObjectPositionSaver"},
                                  {"m_DropableResourcesTemplates", TemplateNames(s.SaverKinds)}}}}},
                              {{"name", "Astronaut"},
                               {"position", Vec(s.DeathSpot)},
                               {"components",
                                {player,
                                 {{"type", "Rigidbody"}},
                                 {{"type", "PlayerOxygen"}, {"m_Config", "PlayerConfig"}},
                                 {{"type", "PlayerLife"}, {"m_Player", "Astronaut"}},
                                 {{"type", "PlayerResourceDroper"},
                                  {"m_DropsEnabled", s.DropsEnabled},
                                  {"m_DropDistanceRadius", s.Radius},
                                  {"m_Player", "Astronaut"},
                                  {"m_Inventory", "PlayerInventory"},
                                  {"m_Drops", TemplateNames(s.DropKinds)}}}},
                               {"children",
                                {{{"name", "Mining Range"},
                                  {"components",
                                   {{{"type", "PlayerResourceCollector"},
                                     {"m_Config", "PlayerConfig"},
                                     {"m_Inventory", "PlayerInventory"}},
                                    {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 1.0}}}}}}}}};
    nlohmann::json templates = nlohmann::json::array();
    // The scene holds a template for every kind, whatever the setup lists; DropKinds and
    // SaverKinds decide which of them the droper and the registry know. The order is that of
    // RESOURCE_TYPE_NAMES, so entry 0 is iron.
    for (size_t i = 0; i < RESOURCE_TYPE_NAMES.size(); ++i)
        templates.push_back(PickupTemplate(RESOURCE_TYPE_NAMES[i], 100 + static_cast<int>(i)));
    return {{"objects", objects}, {"templates", templates}};
}

using Carried = std::map<ResourceType, float>;

// Runs the game in short sessions: a test fills m_Setup, calls Launch, then spawns pickups or lets
// the astronaut die, and compares the inventory, the registry's pickups and the saved arrays.
// Launch may be called again in the same test, either for a clean start or, with onDisk, as a
// restart on the same save. Pointers taken from one session are dead after the next Launch.
class ResourceDropTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The type name must be known before a scene that uses it is loaded.
        RegisterType<DropTestInstaller>("DropTestInstaller");
        // A random suffix keeps test processes that run at the same time out of each other's save
        // folder.
        m_Dir = fs::temp_directory_path() / ("starwreck-drops-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override
    {
        // The engine goes first: it may hold the save file open and still writes on its way out,
        // so the folder cannot be removed under it.
        m_Engine.reset();
        fs::remove_all(m_Dir);
    }

    // A run of the game on the save in m_Dir (or in memory), carrying `carried` when given.
    void Launch(const Carried& carried = {}, uint32_t seed = 7, bool onDisk = false)
    {
        // The old engine must be gone before the new one opens the store. Assigning straight away
        // would open the same file while the old session still had its last save to write.
        m_Engine.reset();
        // The seed fixes the random draws, so a failing seed can be run again. An in-memory store
        // starts empty at each Launch, so nothing carries over between the rounds of a loop.
        m_Engine = MakeEngine(
            onDisk ? PreferenceStore::Open(m_Dir / "save.sqlite") : PreferenceStore::InMemory(), seed);
        // Carried amounts are put into the save before the inventory asset is made, so they count
        // as progress from an earlier session. With an empty map nothing is written and a restart
        // keeps what the file holds.
        for (const auto& [kind, amount] : carried)
            Store().SetFloat(SaveKeys::InventoryAmount("Player", kind), amount);
        AddAsset<PlayerInventory>(*m_Engine, "PlayerInventory",
                                  {{"m_MaxIndividualResources", m_Setup.MaxIndividual}});
        AddAsset<PlayerConfig>(*m_Engine, "PlayerConfig",
                               {{"m_ResourcesDropPercentage", m_Setup.Percentage}});
        // The scene is built anew from m_Setup each time, and the edit hook gets the last word
        // before loading.
        nlohmann::json scene = DropScene(m_Setup);
        if (m_EditScene)
            m_EditScene(scene);
        m_Engine->LoadScene(scene, "drops.json");
        m_Engine->Frame(FRAME);
    }

    // The object and its component must both exist; neither pointer is checked.
    template <class T> T& Get(const std::string& object)
    {
        return *FindAny(m_Engine->GetScene(), object)->GetComponent<T>();
    }
    PreferenceStore& Store() { return m_Engine->Store(); }
    PlayerResourceDroper& Droper() { return Get<PlayerResourceDroper>("Astronaut"); }
    ObjectPositionSaver& Saver() { return Get<ObjectPositionSaver>("Pickups"); }
    PlayerResourceCollector& Collector() { return Get<PlayerResourceCollector>("Mining Range"); }
    PlayerInventory& Inventory() { return *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory"); }
    float Held(ResourceType kind) { return Inventory().GetResourceAmount(kind).Amount(); }
    // The cast is unchecked and needs an engine whose haptics are DesktopHaptics. The count keeps
    // running, so tests compare it with a value taken beforehand.
    int Pops() { return static_cast<DesktopHaptics&>(m_Engine->Haptics()).PopCount(); }
    // Looks at templates alone, because a spawned copy can carry the same name. A wrong kind
    // throws, which fails the test with a readable message instead of a null dereference.
    SceneObject& Template(const std::string& kind)
    {
        for (const auto& o : m_Engine->GetScene().Objects())
            if (o->IsTemplate() && o->Name() == "Pickup " + kind)
                return *o;
        throw std::runtime_error("no template for " + kind);
    }
    // What the registry holds in the world now; SavedTypes and SavedPositions read the store
    // instead, so comparing the two shows whether a change was saved.
    std::vector<DropableResource*> Pickups() { return Saver().DropableResources(); }
    std::vector<int32_t> SavedTypes() { return GetIntArray(Store(), SaveKeys::DROPABLE_TYPES_KEY); }
    std::vector<glm::vec3> SavedPositions()
    {
        return GetVector3Array(Store(), SaveKeys::DROPABLE_POSITIONS_KEY);
    }

    // As death does it: collection off, then the loss.
    void Die()
    {
        // Collection goes off before the loss because pickups may land within the mining range,
        // where the dying astronaut would take them straight back.
        Collector().SwitchCanCollectTo(false);
        Droper().RandomizeDrop(FindAny(m_Engine->GetScene(), "Astronaut")->GetComponent<PlayerLife>());
    }
    // As revival does it: back at a spawn point far from the pickups, collection on.
    void Revive()
    {
        // Moving comes first, so that collection is off for as long as the astronaut is among the
        // pickups.
        MoveAstronautTo(AWAY);
        Collector().SwitchCanCollectTo(true);
    }
    void MoveAstronautTo(const glm::vec3& p)
    {
        FindAny(m_Engine->GetScene(), "Astronaut")->Node().SetPosition(p);
        RunFrames(*m_Engine, 3); // at least one physics step reports the overlaps
    }

    DropSetup m_Setup;
    // Empty unless a test sets it; once set, it is applied at each later Launch of that test.
    std::function<void(nlohmann::json&)> m_EditScene;
    fs::path m_Dir;
    std::unique_ptr<Engine> m_Engine;
};

// A kind without pickups has no entry in the result, so a loop over it visits just the kinds that
// dropped something.
std::map<ResourceType, int> CountByKind(const std::vector<DropableResource*>& pickups)
{
    std::map<ResourceType, int> counts;
    for (DropableResource* p : pickups)
        ++counts[p->Type()];
    return counts;
}

TEST_F(ResourceDropTest, TheLossIsTheConfiguredShareAndTheLastHeldKindTakesWhatIsLeft)
{
    struct Case
    {
        const char* Name;
        Carried Start;
        float Percentage;
        // Whole units, since each pickup stands for one: 75% of 10 is 7.5, so 7 go and 3 stay.
        float TotalLost;
        Carried Left; // the kinds whose outcome does not depend on the draw
        const char* LogLine;
        bool DropsEnabled = true;
    };
    // The loss is a share of everything carried, but it is taken from the kinds that have a
    // template. With 10 iron and 10 time crystals at 50%, the share is 10 of 20 and iron pays all
    // of it. With iron and nickel the first amount is drawn, so the total of 10 is certain while
    // the split is not, and the list of kinds left stays empty.
    const Case cases[] = {
        {"one held kind at the last index",
         {{ResourceType::INFINITYUM, 10}},
         75,
         7,
         {{ResourceType::INFINITYUM, 3}},
         "75% of 10 resulted 7.5"},
        {"one held kind at the first index",
         {{ResourceType::IRON, 10}},
         75,
         7,
         {{ResourceType::IRON, 3}},
         "75% of 10 resulted 7.5"},
        {"two held kinds share the whole loss",
         {{ResourceType::IRON, 10}, {ResourceType::NICKEL, 10}},
         50,
         10,
         {},
         "50% of 20 resulted 10"},
        {"a held kind without a template loses nothing",
         {{ResourceType::IRON, 10}, {ResourceType::TIME_CRYSTAL, 10}},
         50,
         10,
         {{ResourceType::IRON, 0}, {ResourceType::TIME_CRYSTAL, 10}},
         "50% of 20 resulted 10"},
        {"only whole units go, the fraction stays",
         {{ResourceType::IRON, 2.5f}},
         100,
         2,
         {{ResourceType::IRON, 0.5f}},
         "100% of 2.5 resulted 2.5"},
        {"0 %", {{ResourceType::GOLD, 5}}, 0, 0, {{ResourceType::GOLD, 5}}, "0% of 5 resulted 0"},
        {"an empty inventory", {}, 20, 0, {}, "20% of 0 resulted 0"},
        {"drops switched off", {{ResourceType::IRON, 10}}, 50, 0, {{ResourceType::IRON, 10}}, nullptr, false},
    };
    // Several seeds, because an expectation that held for one draw could fail for another.
    for (const Case& c : cases)
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u})
        {
            SCOPED_TRACE(testing::Message() << c.Name << ", seed " << seed);
            m_Setup.Percentage = c.Percentage;
            m_Setup.DropsEnabled = c.DropsEnabled;
            Launch(c.Start, seed);
            // Starts after Launch, so the lines counted come from the death alone.
            LogCapture log;
            Die();

            float before = 0.0f, after = 0.0f;
            // Sums all the kinds in the inventory, not just those carried at the start, so a kind
            // that wrongly gained units would show.
            for (const auto& entry : Inventory().Resources())
                after += entry->Amount();
            for (const auto& [kind, amount] : c.Start)
                before += amount;
            EXPECT_FLOAT_EQ(before - after, c.TotalLost);
            for (const auto& [kind, amount] : c.Left)
                EXPECT_FLOAT_EQ(Held(kind), amount) << ToString(kind);
            // One pickup per unit lost, of the kind that lost it, all of them saved.
            const auto pickups = Pickups();
            EXPECT_EQ(pickups.size(), static_cast<size_t>(c.TotalLost));
            // The lookup with at() throws if a pickup is of a kind the astronaut did not carry.
            for (const auto& [kind, count] : CountByKind(pickups))
                EXPECT_FLOAT_EQ(c.Start.at(kind) - Held(kind), static_cast<float>(count)) << ToString(kind);
            EXPECT_EQ(SavedTypes().size(), pickups.size());
            // The share's log line must match as a whole and appear once. With drops switched off,
            // the calculation must not be logged at all.
            if (c.LogLine)
                EXPECT_EQ(log.Count(c.LogLine), 1);
            else
                EXPECT_EQ(log.CountContaining("resulted"), 0);
        }
}

TEST_F(ResourceDropTest, AZeroShareStillSavesTheRegistryForTheFirstHeldKind)
{
    m_Setup.Percentage = 0;
    Launch({{ResourceType::GOLD, 5}});
    // Shows that launching writes no registry keys by itself, so the keys found after the death
    // come from the drop.
    ASSERT_FALSE(Store().HasKey(SaveKeys::DROPABLE_TYPES_KEY));
    Die();
    // The keys are checked as well as the content, because an empty list read back could also mean
    // that nothing had been saved.
    EXPECT_TRUE(Store().HasKey(SaveKeys::DROPABLE_TYPES_KEY));
    EXPECT_TRUE(Store().HasKey(SaveKeys::DROPABLE_POSITIONS_KEY));
    EXPECT_TRUE(SavedTypes().empty());
}

TEST_F(ResourceDropTest, EarlierKindsTakeARandomShareSoDeathsDiffer)
{
    m_Setup.Percentage = 50; // 15 of 30
    std::set<float> ironLosses;
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The same load at each seed, so differences between the deaths come from the draw alone.
        Launch({{ResourceType::IRON, 10}, {ResourceType::NICKEL, 10}, {ResourceType::GOLD, 10}}, seed);
        Die();
        const float iron = 10 - Held(ResourceType::IRON), nickel = 10 - Held(ResourceType::NICKEL);
        const float gold = 10 - Held(ResourceType::GOLD);
        // Nickel can lose at most what iron left of the 15.
        EXPECT_LE(nickel, 15 - iron);
        // Gold takes the rest but cannot give more than it has: if iron lost 1 and nickel 2, 12
        // would be left and gold would lose its 10.
        EXPECT_FLOAT_EQ(gold, std::min(10.0f, 15 - iron - nickel))
            << "gold, the last held kind, takes the rest";
        ironLosses.insert(iron);
    }
    // One value over twelve seeds would mean that iron's share is fixed and not drawn.
    EXPECT_GT(ironLosses.size(), 1u);
}

TEST_F(ResourceDropTest, PickupsLandInTheScatterSquareAtTheDeathHeightAndAreSavedThere)
{
    // A radius of 2 around (4, -2) gives x from 2 to 7 and z from -4 to 1. Losing all 40 units
    // provides enough pickups to expect one in the outer strip.
    m_Setup.Radius = 2;
    m_Setup.Percentage = 100;
    Launch({{ResourceType::IRON, 40}});
    Die();
    const glm::vec3 at = m_Setup.DeathSpot;
    const auto pickups = Pickups();
    ASSERT_EQ(pickups.size(), 40u);
    // Gathered over the whole loop, since a single pickup may well land inside the radius.
    bool beyondRadius = false;
    const auto positions = SavedPositions();
    ASSERT_EQ(positions.size(), pickups.size());
    for (size_t i = 0; i < pickups.size(); ++i)
    {
        const glm::vec3 p = pickups[i]->Node().Position();
        EXPECT_GE(p.x, at.x - 2);
        EXPECT_LE(p.x, at.x + 3);
        EXPECT_GE(p.z, at.z - 2);
        EXPECT_LE(p.z, at.z + 3);
        EXPECT_EQ(p.y, at.y);
        beyondRadius |= p.x > at.x + 2 || p.z > at.z + 2;
        // Compared exactly and by index: the save keeps the registry's order and loses no
        // precision.
        EXPECT_EQ(positions[i], p);
        EXPECT_TRUE(pickups[i]->GetComponent<Collider>()->Enabled());
        // Turned about the vertical axis only.
        const glm::quat turn = pickups[i]->Node().Children()[0]->Rotation();
        EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
        EXPECT_NEAR(turn.z, 0.0f, 1e-6f);
    }
    EXPECT_TRUE(beyondRadius) << "the scatter reaches r + 1 on the positive side";
    // Forty entries of kind value 0, which is iron.
    EXPECT_EQ(SavedTypes(), std::vector<int32_t>(40, 0));
}

TEST_F(ResourceDropTest, TouchingAPickupCollectsItFliesItToTheAstronautAndForgetsItInTheSave)
{
    Launch({{ResourceType::GOLD, 1}});
    // The spots are 10 apart, while the mining range and a pickup touch within 1.0 + 0.3, so
    // standing on the middle one reaches no other.
    const glm::vec3 a{10, 0.75f, 0}, b{20, 0.75f, 0}, c{30, 0.75f, 0};
    Droper().SpawnDrop(Template("IRON"), a);
    DropableResource* touched = Droper().SpawnDrop(Template("GOLD"), b);
    Droper().SpawnDrop(Template("NICKEL"), c);
    // The pickups were spawned directly and not by a death, so the test writes the registry itself
    // to have three entries to shrink.
    Saver().SaveLocations();
    float heldWhenCollected = -1;
    touched->OnCollected.Subscribe([&](DropableResource*) { heldWhenCollected = Held(ResourceType::GOLD); });
    const int pops = Pops();

    MoveAstronautTo(b);
    EXPECT_EQ(heldWhenCollected, 1.0f) << "the pickup is collected before its unit is added";
    EXPECT_EQ(Held(ResourceType::GOLD), 2.0f);
    EXPECT_EQ(Pops(), pops + 1);
    // The middle entry is gone and the others keep their order: iron 0, nickel 1. Types and
    // positions must lose the same index, or the remaining pickups would come back as the wrong
    // kind.
    EXPECT_EQ(SavedTypes(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(SavedPositions(), (std::vector<glm::vec3>{a, c}));
    EXPECT_FALSE(touched->GetComponent<Collider>()->Enabled()) << "it cannot be collected twice";

    RunFrames(*m_Engine, 40); // a 0.5 s flight
    EXPECT_FALSE(touched->Object().ActiveSelf()) << "back in the pool";
    // The unit was added at the touch; arriving at the astronaut adds no second one.
    EXPECT_EQ(Held(ResourceType::GOLD), 2.0f);
}

TEST_F(ResourceDropTest, ThePickupOfAFullKindOrWhileCollectionIsOffWaitsForTheNextTouch)
{
    struct Case
    {
        const char* Name;
        float Cap;
        // Both capture the fixture rather than an object in it, so they act on the engine that the
        // current round launched.
        std::function<void()> Block, Unblock;
    };
    // In the first case the astronaut starts with 5 under a cap of 5, so nothing has to be done to
    // block it, and removing one unit makes room.
    const Case cases[] = {
        {"a full kind", 5, [] {}, [this] { Inventory().RemoveResouce(ResourceType::IRON, 1); }},
        {"collection off", -1, [this] { Collector().SwitchCanCollectTo(false); },
         [this] { Collector().SwitchCanCollectTo(true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_Setup.MaxIndividual = c.Cap;
        Launch({{ResourceType::IRON, 5}});
        const glm::vec3 at{10, 0.75f, 0};
        DropableResource* drop = Droper().SpawnDrop(Template("IRON"), at);
        c.Block();
        MoveAstronautTo(at);
        // The obstacle goes away while the astronaut still stands on the pickup, which must not be
        // enough to collect it.
        c.Unblock();
        // Read after unblocking, because the first case gives up a unit: from there it goes from 4
        // to 5, the second case from 5 to 6.
        const float held = Held(ResourceType::IRON);
        RunFrames(*m_Engine, 10);
        EXPECT_EQ(Pickups(), std::vector<DropableResource*>{drop}) << "still lying there";
        EXPECT_EQ(Held(ResourceType::IRON), held);

        // Leaving and coming back makes a new overlap, and that one collects the pickup.
        MoveAstronautTo(AWAY);
        MoveAstronautTo(at);
        EXPECT_TRUE(Pickups().empty());
        EXPECT_EQ(Held(ResourceType::IRON), held + 1);
    }
}

TEST_F(ResourceDropTest, APickupCollectedWithoutACollectorGoesBackToThePoolAtOnce)
{
    Launch();
    DropableResource* first = Droper().SpawnDrop(Template("IRON"), {10, 0.75f, 0});
    Droper().SpawnDrop(Template("IRON"), {20, 0.75f, 0});
    Saver().SaveLocations();
    size_t savedWhenCollected = 0;
    first->OnCollected.Subscribe([&](DropableResource*) { savedWhenCollected = SavedTypes().size(); });
    const int pops = Pops();

    // With no collector there is nothing to fly to, so the copy is released inside the call. No
    // frame runs before the checks, and the shorter list is already in the store, because a
    // collection made outside a frame's work is not held back.
    first->Collect(nullptr);
    EXPECT_EQ(savedWhenCollected, 2u) << "OnCollected comes before the registry lets it go";
    EXPECT_FALSE(first->Object().ActiveSelf());
    EXPECT_FALSE(first->GetComponent<Collider>()->Enabled());
    EXPECT_EQ(SavedPositions(), (std::vector<glm::vec3>{{20, 0.75f, 0}}));
    EXPECT_EQ(Pops(), pops + 1);

    // A returned copy has its collider off and is inactive; spawning must undo both, or a reused
    // pickup would be invisible or could not be touched.
    DropableResource* reused = Droper().SpawnDrop(Template("IRON"), {30, 0.75f, 0});
    EXPECT_EQ(reused, first) << "the pool hands the same copy out again";
    EXPECT_TRUE(reused->Object().ActiveSelf());
    EXPECT_TRUE(reused->GetComponent<Collider>()->Enabled());
}

TEST_F(ResourceDropTest, TheFlightFollowsAMovingCollectorAlongTheArc)
{
    Launch();
    const glm::vec3 from{10, 0.75f, 0};
    DropableResource* drop = Droper().SpawnDrop(Template("IRON"), from);
    // A bare object serves as collector: the flight needs just a node to follow.
    SceneObject& collector = m_Engine->GetScene().CreateObject("Collector");
    collector.Node().SetPosition({10, 0.75f, 5});

    drop->Collect(&collector.Node()); // its first step runs inside the call
    // One frame's time has been spent already by the step inside Collect.
    float counter = FRAME;
    int frames = 0;
    // The limit of 60 ends the loop if the pickup is never released.
    while (drop->Object().ActiveSelf() && frames < 60)
    {
        // Read before the collector moves on, because the pickup's present position was computed
        // from this target. The start of the arc stays fixed while its end moves, so the expected
        // place is worked out anew each frame.
        const glm::vec3 target = collector.Node().Position();
        const glm::vec3 expected =
            DropableResource::Parabola(from, target, 10, std::min(1.0f, counter / 0.5f));
        EXPECT_NEAR(glm::distance(drop->Node().Position(), expected), 0.0f, 1e-4f) << "frame " << frames;
        collector.Node().SetPosition(target + glm::vec3(0.1f, 0, 0));
        m_Engine->Frame(FRAME);
        counter += FRAME;
        ++frames;
    }
    // Thirty frames make up the 0.5 s; one more or less allows for rounding in the summed frame
    // times.
    EXPECT_NEAR(frames, 30, 1) << "released once 0.5 s have passed";
    EXPECT_FALSE(drop->Object().ActiveSelf());
}

TEST(DropableResourceParabola, RisesTheHeightAboveTheLineAtTheMiddleAndIsNotClamped)
{
    struct Case
    {
        glm::vec3 Start, End;
        float Height, T;
        glm::vec3 Expected;
    };
    // The values fit a straight line plus height * 4t(1 - t) on y. Halfway from (1, 2, 3) to (5,
    // 6, 7) the line gives y 4, and the full height of 10 lifts it to 14. At t = 2 the line
    // reaches y 5 and the added term is -80, giving -75, so values outside 0 to 1 carry on along
    // the curve.
    const Case cases[] = {
        {{1, 2, 3}, {5, 6, 7}, 10, 0, {1, 2, 3}},     {{1, 2, 3}, {5, 6, 7}, 10, 1, {5, 6, 7}},
        {{1, 2, 3}, {5, 6, 7}, 10, 0.5f, {3, 14, 5}}, {{0, 0, 0}, {4, 0, -4}, 2, 0.25f, {1, 1.5f, -1}},
        {{0, 1, 0}, {2, 3, 2}, 10, 2, {4, -75, 4}},   {{0, 0, 0}, {2, 0, 0}, 10, -1, {-2, -80, 0}},
    };
    for (const Case& c : cases)
    {
        const glm::vec3 p = DropableResource::Parabola(c.Start, c.End, c.Height, c.T);
        EXPECT_NEAR(glm::distance(p, c.Expected), 0.0f, 1e-5f) << "t " << c.T;
    }
}

TEST_F(ResourceDropTest, ARestartRespawnsExactlyTheUncollectedPickupsWhereTheyLay)
{
    m_Setup.Percentage = 50;
    // On disk, since the second Launch has to find what this session saved.
    Launch({{ResourceType::IRON, 10}, {ResourceType::NICKEL, 10}, {ResourceType::GOLD, 10}}, 3, true);
    Die();
    Revive();
    auto pickups = Pickups();
    // Index 1 is collected next, and some pickups must be left on both sides of it for the order
    // to mean anything.
    ASSERT_GE(pickups.size(), 3u);
    // Taking one from the middle makes the saved list differ from the list of what was dropped.
    pickups[1]->Collect(nullptr);
    const std::vector<int32_t> types = SavedTypes();
    const std::vector<glm::vec3> positions = SavedPositions();
    ASSERT_EQ(types.size(), pickups.size() - 1);
    // Collecting without a collector added nothing to the inventory, so this is the amount left by
    // the death.
    const float iron = Held(ResourceType::IRON);

    m_Setup.DeathSpot = AWAY; // the astronaut starts away from the pickups
    Launch({}, 3, true);      // the old engine saves on its way out
    EXPECT_EQ(Held(ResourceType::IRON), iron);
    const auto respawned = Pickups();
    ASSERT_EQ(respawned.size(), types.size());
    for (size_t i = 0; i < respawned.size(); ++i)
    {
        EXPECT_EQ(static_cast<int32_t>(respawned[i]->Type()), types[i]);
        EXPECT_EQ(respawned[i]->Node().Position(), positions[i]);
        EXPECT_TRUE(respawned[i]->Object().ActiveInHierarchy());
    }
    // Counts the components in the scene rather than the registry's entries, so an extra copy the
    // registry does not know would be noticed. Templates carry the component too and are left out.
    size_t lying = 0;
    for (DropableResource* d : m_Engine->GetScene().FindAll<DropableResource>())
        lying += d->Object().IsTemplate() ? 0 : 1;
    EXPECT_EQ(lying, types.size()) << "no more copies than saved pickups";
    EXPECT_EQ(SavedTypes(), types) << "loading does not rewrite the save";

    MoveAstronautTo(positions[0]); // the respawned pickups can be collected like fresh ones
    // Less, not exactly one less: the pickups lie scattered and a neighbour may be within reach as
    // well.
    EXPECT_LT(SavedTypes().size(), types.size());
}

TEST_F(ResourceDropTest, DamagedSavedPickupsAreSkippedWithAWarning)
{
    // The first session just creates the file to be damaged; the second Launch reads it.
    Launch({}, 7, true);
    const glm::vec3 nan{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    // Five types against six positions. Entries 0 and 4 are good, entry 1 has a kind without a
    // template, entry 2 has no valid kind, entry 3 has no valid place, and the sixth position has
    // no type. Each problem must cost its own entry and leave those behind it in step.
    SetIntArray(Store(), SaveKeys::DROPABLE_TYPES_KEY, {0, 6, -3, 1, 2});
    SetVector3Array(Store(), SaveKeys::DROPABLE_POSITIONS_KEY,
                    {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, nan, {5, 0, 5}, {6, 0, 6}});
    // Capturing starts before Launch, because the warnings come while the scene is loading.
    LogCapture log;
    Launch({}, 7, true);
    const auto pickups = Pickups();
    ASSERT_EQ(pickups.size(), 2u) << "iron and gold; INFINITYUM has no template here";
    EXPECT_EQ(pickups[0]->Type(), ResourceType::IRON);
    EXPECT_EQ(pickups[0]->Node().Position(), glm::vec3(1, 0, 1));
    EXPECT_EQ(pickups[1]->Type(), ResourceType::GOLD);
    EXPECT_EQ(pickups[1]->Node().Position(), glm::vec3(5, 0, 5));
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u)
        << "the lengths, the kind -3 and the place that is none";
}

// Thousands of damaged entries: one warning per key, with the count and the first entry.
TEST_F(ResourceDropTest, ManyDamagedSavedPickupsAreSaidOncePerKeyWithTheirCount)
{
    Launch({}, 7, true);
    // Each entry is damaged in one array: 0 to 4999 in the type, 5000 to 9999 in the position. The
    // two counts therefore do not overlap, and the last three entries are good.
    std::vector<int32_t> types(5000, 99);
    std::vector<glm::vec3> positions(5000, glm::vec3(1, 0, 1));
    types.insert(types.end(), 5000, 0);
    positions.insert(positions.end(), 5000, glm::vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    types.insert(types.end(), {0, 1, 2});
    // Well away from the astronaut, so that none is collected during the first frame.
    positions.insert(positions.end(), {{-20, 0, 20}, {-21, 0, 20}, {-22, 0, 20}});
    SetIntArray(Store(), SaveKeys::DROPABLE_TYPES_KEY, types);
    SetVector3Array(Store(), SaveKeys::DROPABLE_POSITIONS_KEY, positions);
    LogCapture log;
    Launch({}, 7, true);
    EXPECT_EQ(Pickups().size(), 3u);
    // Comparing the whole list rules out any further warning and fixes the order of the two.
    EXPECT_EQ(
        log.Texts(LogLevel::Warning),
        (std::vector<std::string>{
            "DROPABLE_TYPES_KEY holds 5000 entries that are no resource kind (the first, entry 0, holds "
            "99); those pickups are skipped",
            "DROPABLE_POSITIONS_KEY holds 5000 entries that are not a place in the world (the first is "
            "entry 5000); those pickups are skipped"}));
}

// More saved pickups than any play leaves: the newest are respawned, with one warning saying which.
TEST_F(ResourceDropTest, AtMostTheLimitOfSavedPickupsIsRespawnedTheNewestKept)
{
    Launch({}, 7, true);
    const size_t limit = ObjectPositionSaver::MAX_SAVED_PICKUPS;
    // It also shifts the good entries by one, to 1 up to limit + 2, which shows that the warning
    // counts in saved entries and not in good ones.
    std::vector<int32_t> types{-1}; // damaged entries do not count towards the limit
    std::vector<glm::vec3> positions{{0, 0, 0}};
    for (size_t i = 0; i < limit + 2; ++i)
    {
        // Cycles through kinds 0 to 2, which are the ones the registry has templates for.
        types.push_back(static_cast<int32_t>(i % 3));
        // A grid of 100 per row gives each pickup its own place, so that a position tells which
        // entry it came from. The grid starts at (-30, 30), clear of the astronaut.
        positions.emplace_back(-30.0f - static_cast<float>(i % 100), 0.0f,
                               30.0f + static_cast<float>(i / 100));
    }
    SetIntArray(Store(), SaveKeys::DROPABLE_TYPES_KEY, types);
    SetVector3Array(Store(), SaveKeys::DROPABLE_POSITIONS_KEY, positions);
    LogCapture log;
    Launch({}, 7, true);
    const auto pickups = Pickups();
    ASSERT_EQ(pickups.size(), limit);
    // Two of the limit + 2 good entries are too many. They are taken from the front, as new
    // pickups are added at the end.
    EXPECT_EQ(pickups.front()->Node().Position(), positions[3]) << "entries 1 and 2 are the oldest";
    EXPECT_EQ(pickups.back()->Node().Position(), positions.back());
    EXPECT_EQ(log.Count("DROPABLE_TYPES_KEY holds 10002 pickups, more than the 10000 the game respawns; the "
                        "newest 10000 (entries 3 to 10002) are kept and the rest are gone"),
              1);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u) << "that one, and the damaged kind";

    // The next save writes what is in the world.
    pickups.front()->Collect(nullptr);
    // The dropped and damaged entries are gone from the store as well: 10000 respawned less the
    // one collected leaves 9999.
    EXPECT_EQ(SavedTypes().size(), limit - 1);
}

// However many pickups one frame collects, the registry writes its arrays once, when the frame's work ends:
// each write holds every pickup, so a write per pickup would make a big collection quadratic.
TEST_F(ResourceDropTest, PickupsCollectedInOneFrameAreSavedOnceAtTheFramesEnd)
{
    Launch();
    const glm::vec3 heap{20, 0.75f, 20};
    // The spread is at most 0.016 units, so the mining range reaches the whole heap at once.
    for (int i = 0; i < 300; ++i)
        Droper().SpawnDrop(Template("IRON"), heap + glm::vec3(0.001f * static_cast<float>(i % 17), 0, 0));
    // One pickup out of reach, so the final save has something to keep and can be told from a
    // cleared one.
    Droper().SpawnDrop(Template("GOLD"), AWAY);
    Saver().SaveLocations();
    std::vector<size_t> savedWhenCollected;
    // The gold pickup is subscribed too, and 300 calls instead of 301 show that it was left alone.
    for (DropableResource* drop : Pickups())
        drop->OnCollected.Subscribe([&](DropableResource*)
                                    { savedWhenCollected.push_back(SavedTypes().size()); });

    MoveAstronautTo(heap);
    ASSERT_EQ(savedWhenCollected.size(), 300u) << "all in one physics step";
    // As a set, the 300 observations shrink to the single value 301, the full count. A write after
    // each pickup would add 300, 299 and so on.
    EXPECT_EQ(std::set<size_t>(savedWhenCollected.begin(), savedWhenCollected.end()), std::set<size_t>{301u})
        << "nothing rewritten until the frame's work is done";
    EXPECT_EQ(SavedTypes(), std::vector<int32_t>{static_cast<int32_t>(ResourceType::GOLD)});
    EXPECT_EQ(SavedPositions(), std::vector<glm::vec3>{AWAY});
    EXPECT_EQ(Pickups().size(), 1u);
    EXPECT_EQ(Held(ResourceType::IRON), 300.0f);
}

TEST_F(ResourceDropTest, SavedPickupsWithoutTheDroperToRespawnThemAreReported)
{
    // Respawning goes through the Player's reference, so without it a saved pickup cannot come
    // back, even though the component exists.
    m_Setup.PlayerKnowsDroper = false;
    Launch({}, 7, true);
    SetIntArray(Store(), SaveKeys::DROPABLE_TYPES_KEY, {0});
    SetVector3Array(Store(), SaveKeys::DROPABLE_POSITIONS_KEY, {{1, 0, 1}});
    LogCapture log;
    Launch({}, 7, true);
    EXPECT_TRUE(Pickups().empty());
    // Asserted before the first entry is read, and it must be a single error that names the
    // missing field.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("m_PlayerResourceDroper"), std::string::npos);
}

// The shipped level: each kind drops its own pickup model, and the registry's templates are in kind order.
TEST(ShippedLevelDrops, EveryKindDropsItsOwnPickupAndComesBackAsThatKindAfterARestart)
{
    const std::string assets = STARWRECK_ASSET_DIR;
    // Does for the shipped data what the fixture's Launch does for the test scene: amounts first,
    // then assets, scene and one frame. The caller owns the returned engine.
    auto launch = [&](std::unique_ptr<PreferenceStore> store, const Carried& carried)
    {
        auto engine = MakeEngine(std::move(store));
        for (const auto& [kind, amount] : carried)
            engine->Store().SetFloat(SaveKeys::InventoryAmount("Player", kind), amount);
        engine->Assets().LoadDirectory(assets + "/data");
        engine->LoadScene(assets + "/scenes/level.json");
        engine->Frame(FRAME);
        return engine;
    };
    // Open for the whole test, so that the check at the end covers each launch in it.
    LogCapture log;
    for (ResourceType kind : ALL_RESOURCE_TYPES)
    {
        SCOPED_TRACE(ToString(kind));
        // With one kind carried, that kind takes the whole loss: 20% of 50 is 10, whatever the
        // draw.
        auto engine = launch(PreferenceStore::InMemory(), {{kind, 50}});
        SceneObject& astronaut = *FindAny(engine->GetScene(), "Astronaut");
        // Called without a PlayerLife. The pickups are examined before another frame runs, so none
        // can be collected, although collection is still on.
        astronaut.GetComponent<PlayerResourceDroper>()->RandomizeDrop(nullptr);
        const auto pickups =
            FindAny(engine->GetScene(), "Pickups")->GetComponent<ObjectPositionSaver>()->DropableResources();
        ASSERT_EQ(pickups.size(), 10u) << "the shipped share is 20 %";
        for (DropableResource* p : pickups)
        {
            EXPECT_EQ(p->Type(), kind);
            EXPECT_TRUE(p->Object().CompareTag(PlayerResourceCollector::DROP_TAG));
            EXPECT_EQ(p->Node().Position().y, astronaut.Node().Position().y);
            const auto* model = p->Object().GetComponentInChildren<MeshRenderer>();
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->GetMesh().Name(), "Pickup_" + std::string(ToString(kind)));
        }
    }

    const fs::path dir =
        fs::temp_directory_path() / ("starwreck-drops-level-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    {
        auto engine = launch(PreferenceStore::Open(dir / "save.sqlite"), {});
        std::vector<int32_t> kinds;
        std::vector<glm::vec3> places;
        for (ResourceType kind : ALL_RESOURCE_TYPES)
        {
            kinds.push_back(static_cast<int32_t>(kind));
            // The size is read after the push, so x runs 12, 14, 16 and on, giving each kind a
            // place of its own.
            places.push_back({10.0f + 2.0f * static_cast<float>(kinds.size()), 0.0f, -20.0f});
        }
        SetIntArray(engine->Store(), SaveKeys::DROPABLE_TYPES_KEY, kinds);
        SetVector3Array(engine->Store(), SaveKeys::DROPABLE_POSITIONS_KEY, places);
    }
    {
        // The block before has ended and destroyed its engine, so the file is no longer in use
        // when it is opened again.
        auto engine = launch(PreferenceStore::Open(dir / "save.sqlite"), {});
        const auto pickups =
            FindAny(engine->GetScene(), "Pickups")->GetComponent<ObjectPositionSaver>()->DropableResources();
        ASSERT_EQ(pickups.size(), ALL_RESOURCE_TYPES.size());
        // Kinds were saved in order, so a registry template in the wrong slot would show up here
        // as another kind.
        for (size_t i = 0; i < pickups.size(); ++i)
            EXPECT_EQ(pickups[i]->Type(), ALL_RESOURCE_TYPES[i]);
    }
    // Both engines are out of scope by now and no longer hold the save file.
    fs::remove_all(dir);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(ResourceDropTest, APickupTemplateWithoutAColliderIsReportedWhenSpawned)
{
    // Entry 0 of the templates is iron, and its component 1 is the sphere collider; the pickup
    // behaviour at index 0 stays.
    m_EditScene = [](nlohmann::json& scene) { scene["templates"][0]["components"].erase(1); };
    Launch();
    // Starts after loading, so the message has to come from the spawn and not from the template.
    LogCapture log;
    Droper().SpawnDrop(Template("IRON"), {10, 0.75f, 0});
    EXPECT_TRUE(
        log.Contains("Component DropableResource on 'Pickup IRON' needs a collider on the same object; add "
                     "one in the scene file."));
}
} // namespace
