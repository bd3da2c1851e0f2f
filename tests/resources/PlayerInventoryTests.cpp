/*
 * Exercises the inventory asset directly on an engine, mostly without a scene. MakeInventory
 * registers the asset with its caps and calls Init, which sets up one entry per kind and reads the
 * saved amounts under an identifier. From there a change made through the inventory reaches the
 * entry, its key in the preference store and the subscribers, and the tests compare these with one
 * another. The later tests cover the costs that are checked against an inventory, the developer's
 * key aid and the loading of costs from JSON.
 */
#include "EconomyTestSupport.h"

#include "foundation/ResourceCost.h"
#include "resources/PlayerInventory.h"

#include <gtest/gtest.h>

namespace
{
class PlayerInventoryTest : public testing::Test
{
  protected:
    // Both caps are off by default (-1). Init("Player") gives the saved keys their prefix, as in
    // "Player_IRON_KEY", and reads them right away, so a test that wants a saved amount must store
    // it before this call. The engine owns the inventory, and the reference ends with that engine.
    PlayerInventory& MakeInventory(float perKind = -1.0f, float total = -1.0f)
    {
        PlayerInventory& inventory = AddAsset<PlayerInventory>(
            *m_Engine, "Inventory", {{"m_MaxIndividualResources", perKind}, {"m_MaxResources", total}});
        inventory.Init("Player");
        return inventory;
    }
    PreferenceStore& Store() { return m_Engine->Store(); }

    // GoogleTest builds a new fixture object for each test, so each starts with its own engine.
    std::unique_ptr<Engine> m_Engine = MakeEngine();
};

TEST_F(PlayerInventoryTest, FreshInstallHoldsNothingAndEveryKindIsLocked)
{
    PlayerInventory& inventory = MakeInventory();
    ASSERT_EQ(inventory.Resources().size(), 7u);
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(inventory.Resources()[i]->Type(), static_cast<ResourceType>(i)); // declaration order
        EXPECT_EQ(inventory.Resources()[i]->Amount(), 0.0f);
        EXPECT_FALSE(inventory.Resources()[i]->IsUnlocked());
    }
    EXPECT_FALSE(inventory.HasResource());
    EXPECT_FALSE(inventory.HasCollectedFirstResource());
    EXPECT_EQ(Store().PendingChanges(), 0u); // Init reads, never writes
}

TEST_F(PlayerInventoryTest, FirstAdditionUnlocksSavesAndRaisesEventsInOrder)
{
    PlayerInventory& inventory = MakeInventory();
    std::vector<std::string> events;
    ResourceAmount& iron = inventory.GetResourceAmount(ResourceType::IRON);
    iron.OnUnlocked.Subscribe([&] { events.push_back("unlocked"); });
    iron.OnAmountUpated.Subscribe([&] { events.push_back("amount"); });
    inventory.OnResourcesUpdated.Subscribe([&] { events.push_back("inventory"); });

    inventory.AddResource(ResourceType::IRON, 3);

    // The unlock comes first, then the entry's own event, and the inventory-wide event last. A
    // listener on the whole inventory therefore finds the entry already up to date.
    EXPECT_EQ(events, (std::vector<std::string>{"unlocked", "amount", "inventory"}));
    EXPECT_EQ(Store().GetInt("Player_IRON_UNLOCKED_KEY"), 1);
    EXPECT_EQ(Store().GetFloat("Player_IRON_KEY"), 3.0f);
    EXPECT_TRUE(iron.IsUnlocked());
    EXPECT_TRUE(inventory.HasResource());

    events.clear();
    inventory.AddResource(ResourceType::IRON, 2); // already unlocked: no second OnUnlocked
    EXPECT_EQ(events, (std::vector<std::string>{"amount", "inventory"}));
    EXPECT_EQ(Store().GetFloat("Player_IRON_KEY"), 5.0f);
}

TEST_F(PlayerInventoryTest, WritesThatDoNotRaiseTheAmountLeaveTheKindLocked)
{
    PlayerInventory& inventory = MakeInventory();
    int unlocked = 0, updated = 0;
    ResourceAmount& gold = inventory.GetResourceAmount(ResourceType::GOLD);
    gold.OnUnlocked.Subscribe([&] { ++unlocked; });
    gold.OnAmountUpated.Subscribe([&] { ++updated; });

    // Adding nothing and removing from an empty kind both count as writes: each raises the amount
    // event and the key is saved, but the amount never rises above 0, so the kind stays locked.
    inventory.AddResource(ResourceType::GOLD, 0);
    inventory.RemoveResouce(ResourceType::GOLD, 4);

    EXPECT_EQ(unlocked, 0);
    EXPECT_EQ(updated, 2);
    EXPECT_FALSE(gold.IsUnlocked());
    EXPECT_TRUE(Store().HasKey("Player_GOLD_KEY"));
    // The fallback of -1 proves that the 0 was really stored.
    EXPECT_EQ(Store().GetFloat("Player_GOLD_KEY", -1.0f), 0.0f);
}

TEST_F(PlayerInventoryTest, RemovingMoreThanHeldLeavesZeroAndTheKindStaysUnlocked)
{
    PlayerInventory& inventory = MakeInventory();
    inventory.AddResource(ResourceType::NICKEL, 3);
    // 3 - 5 stops at 0 and does not go negative. The unlock records that the kind was once held,
    // not that some is left.
    inventory.RemoveResouce(ResourceType::NICKEL, 5);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::NICKEL).Amount(), 0.0f);
    EXPECT_EQ(Store().GetFloat("Player_NICKEL_KEY", -1.0f), 0.0f);
    EXPECT_TRUE(inventory.GetResourceAmount(ResourceType::NICKEL).IsUnlocked());
}

TEST_F(PlayerInventoryTest, DirectEntryWritesSkipTheInventoryEvent)
{
    PlayerInventory& inventory = MakeInventory();
    int inventoryEvents = 0;
    inventory.OnResourcesUpdated.Subscribe([&] { ++inventoryEvents; });
    // An entry saves its own changes, but it does not raise OnResourcesUpdated. Code that needs
    // the inventory-wide event has to go through AddResource or RemoveResouce.
    inventory.GetResourceAmount(ResourceType::IRON).Add(2);
    inventory.GetResourceAmount(ResourceType::IRON).Remove(1);
    EXPECT_EQ(inventoryEvents, 0);
    EXPECT_EQ(Store().GetFloat("Player_IRON_KEY"), 1.0f);
}

TEST_F(PlayerInventoryTest, InitReadsSavedAmountsAndARepeatKeepsTheEntriesAndTheirSubscribers)
{
    // Stored before MakeInventory, because Init is what reads it.
    Store().SetFloat("Player_PLATINUM_KEY", 7.5f);
    PlayerInventory& inventory = MakeInventory();
    // The address is kept to show that a second Init reuses the entry. Callers hold references to
    // entries and subscribe to them, and a replaced entry would leave them listening to nothing.
    const ResourceAmount* entry = &inventory.GetResourceAmount(ResourceType::PLATINUM);
    int calls = 0;
    inventory.GetResourceAmount(ResourceType::PLATINUM).OnAmountUpated.Subscribe([&] { ++calls; });
    inventory.Init("Player");
    EXPECT_EQ(&inventory.GetResourceAmount(ResourceType::PLATINUM), entry) << "no one holds a dropped entry";
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::PLATINUM).Amount(), 7.5f);
    EXPECT_EQ(calls, 0) << "nothing changed, nothing raised";
    inventory.AddResource(ResourceType::PLATINUM, 1);
    EXPECT_EQ(calls, 1);
    // Another identifier keeps its own keys; the entry's subscribers hear of the amount it reads.
    inventory.Init("Chest");
    // The chest has no saved platinum, so the entry goes from 8.5 to 0. That is a change, and it
    // brings the call count to 2.
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::PLATINUM).Amount(), 0.0f);
    EXPECT_EQ(calls, 2);
    inventory.AddResource(ResourceType::PLATINUM, 2);
    EXPECT_EQ(Store().GetFloat("Chest_PLATINUM_KEY"), 2.0f);
    // The player's amount, 7.5 + 1, is untouched by what happened under the other identifier.
    EXPECT_EQ(Store().GetFloat("Player_PLATINUM_KEY"), 8.5f);
}

TEST_F(PlayerInventoryTest, AskingBeforeInitIsAProgrammingError)
{
    // Added without MakeInventory, so Init has not run and there are no entries to return.
    PlayerInventory& inventory = AddAsset<PlayerInventory>(*m_Engine, "Uninitialised");
    EXPECT_THROW(inventory.GetResourceAmount(ResourceType::IRON), std::logic_error);
    inventory.Init();
    // The seven kinds are numbered 0 to 6, which makes 7 the first invalid value.
    EXPECT_THROW(inventory.GetResourceAmount(static_cast<ResourceType>(7)), std::logic_error);
}

// One row of the cap table: the two caps (-1 for none), the amounts added beforehand, the kind
// asked about and the expected answer.
struct CapCase
{
    const char* Name;
    float PerKind;
    float Total;
    std::vector<std::pair<ResourceType, float>> Held;
    ResourceType Asked;
    bool Expected;
};

TEST_F(PlayerInventoryTest, CanCollectComparesStrictlyWithBothCaps)
{
    const CapCase cases[] = {
        {"per kind, below", 10, -1, {{ResourceType::IRON, 9.5f}}, ResourceType::IRON, true},
        {"per kind, at the cap", 10, -1, {{ResourceType::IRON, 10}}, ResourceType::IRON, false},
        {"per kind, other kind", 10, -1, {{ResourceType::IRON, 10}}, ResourceType::GOLD, true},
        {"total, full",
         -1,
         20,
         {{ResourceType::IRON, 15}, {ResourceType::GOLD, 5}},
         ResourceType::INFINITYUM,
         false},
        {"total, below",
         -1,
         20,
         {{ResourceType::IRON, 15}, {ResourceType::GOLD, 4}},
         ResourceType::IRON,
         true},
        {"both, total full", 50, 20, {{ResourceType::IRON, 20}}, ResourceType::GOLD, false},
    };
    for (const CapCase& c : cases)
    {
        m_Engine.reset(); // a fresh engine, so a fresh save
        m_Engine = MakeEngine();
        PlayerInventory& inventory = MakeInventory(c.PerKind, c.Total);
        for (auto [type, amount] : c.Held)
            inventory.AddResource(type, amount);
        // The total cap sums over kinds: 15 + 5 is not below 20, so it refuses even a kind with no
        // stock, while 15 + 4 = 19 still passes. In the last row the 50 per kind is far off, and
        // the full total decides.
        EXPECT_EQ(inventory.CanCollect(c.Asked), c.Expected) << c.Name;
        EXPECT_FALSE(inventory.HasCollectedFirstResource())
            << c.Name << ": only an uncapped inventory sets it";
    }
}

TEST_F(PlayerInventoryTest, UncappedCanCollectSetsTheFirstResourceFlag)
{
    PlayerInventory& inventory = MakeInventory();
    // The question itself has a side effect: without caps, CanCollect writes the flag to the store
    // although nothing has been added.
    EXPECT_TRUE(inventory.CanCollect(ResourceType::QUANTUORIUM));
    EXPECT_EQ(Store().GetInt("HAS_COLLECTED_FIRST_RESOURCE"), 1);
    EXPECT_TRUE(inventory.HasCollectedFirstResource());
}

TEST_F(PlayerInventoryTest, FlagsReadAsSetOnlyWhenTheyHoldOne)
{
    PlayerInventory& inventory = MakeInventory();
    // Any value other than 1 counts as not set. The addition below therefore still raises the
    // unlock, and it replaces the 2 with a 1.
    Store().SetInt("Player_IRON_UNLOCKED_KEY", 2);
    Store().SetInt("HAS_COLLECTED_FIRST_RESOURCE", 2);
    EXPECT_FALSE(inventory.GetResourceAmount(ResourceType::IRON).IsUnlocked());
    EXPECT_FALSE(inventory.HasCollectedFirstResource());
    int unlocked = 0;
    inventory.GetResourceAmount(ResourceType::IRON).OnUnlocked.Subscribe([&] { ++unlocked; });
    inventory.AddResource(ResourceType::IRON, 1);
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(Store().GetInt("Player_IRON_UNLOCKED_KEY"), 1);
}

TEST_F(PlayerInventoryTest, HasResourceAmountAndCleanAllResources)
{
    PlayerInventory& inventory = MakeInventory();
    // Holding 0 is enough for a demand of 0. The comparison includes equality, so 4 units satisfy
    // a demand of 4 but not one of 4.5.
    EXPECT_TRUE(inventory.HasResourceAmount(ResourceType::TIME_CRYSTAL, 0)); // even locked
    inventory.AddResource(ResourceType::IRON, 4);
    EXPECT_TRUE(inventory.HasResourceAmount(ResourceType::IRON, 4));
    EXPECT_FALSE(inventory.HasResourceAmount(ResourceType::IRON, 4.5f));

    int inventoryEvents = 0;
    inventory.OnResourcesUpdated.Subscribe([&] { ++inventoryEvents; });
    // Empties the stock without raising the inventory-wide event, so a listener to
    // OnResourcesUpdated does not hear of it.
    inventory.CleanAllResources();
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::IRON).Amount(), 0.0f);
    EXPECT_EQ(inventoryEvents, 0);
    EXPECT_FALSE(Store().HasKey("Player_GOLD_KEY")); // locked kinds are left alone
}

TEST_F(PlayerInventoryTest, CostsCheckEveryAuthoredEntry)
{
    PlayerInventory& inventory = MakeInventory();
    inventory.AddResource(ResourceType::IRON, 5);
    const ResourceCost ironAndNoGold(
        {ResourceCostType(ResourceType::IRON, 5), ResourceCostType(ResourceType::GOLD, 0)});
    // 5 iron meets the 5 asked for, and the gold entry asks for nothing. RealCost leaves out such
    // zero entries, while Cost keeps the list as it was authored.
    EXPECT_TRUE(ironAndNoGold.HasResources(inventory));
    EXPECT_EQ(ironAndNoGold.RealCost().size(), 1u);
    EXPECT_EQ(ironAndNoGold.Cost().size(), 2u);

    // These entries are given an amount of zero and no kind, so nothing remains to be paid.
    const ResourceCost zeros({ResourceCostType(0), ResourceCostType(2)});
    EXPECT_TRUE(zeros.RealCost().empty());
    EXPECT_TRUE(zeros.HasResources(inventory));
    EXPECT_TRUE(ResourceCost().HasResources(inventory));

    // The first entry passes and the second fails, 5 held against 6 asked. A check that stopped at
    // the first entry would wrongly accept this cost.
    const ResourceCost tooMuch(
        {ResourceCostType(ResourceType::GOLD, 0), ResourceCostType(ResourceType::IRON, 6)});
    EXPECT_FALSE(tooMuch.HasResources(inventory));
}

TEST_F(PlayerInventoryTest, TheDeveloperAidAddsAndRemovesEveryFrameAKeyIsHeld)
{
    PlayerInventory& inventory = MakeInventory(1, 1); // caps play no part
    m_Engine->LoadScene(
        nlohmann::json{
            {"objects",
             {{{"name", "Hack"},
               {"components", {{{"type", "PlayerInventoryHack"}, {"m_Inventory", "Inventory"}}}}}}}},
        "hack.json");
    // One queued press keeps the key held until a release is queued. Three frames give 15 iron, 9
    // nickel and 3 gold, which is 5, 3 and 1 per frame.
    m_Engine->GetInput().QueueKey(Key::Up, true);
    RunFrames(*m_Engine, 3);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::IRON).Amount(), 15.0f);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::NICKEL).Amount(), 9.0f);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::GOLD).Amount(), 3.0f);
    m_Engine->GetInput().QueueKey(Key::Down, true); // both held: added, then removed
    RunFrames(*m_Engine, 1);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::IRON).Amount(), 15.0f);
    m_Engine->GetInput().QueueKey(Key::Up, false);
    // Iron falls by 5 per frame, 15 to 10 to 5 to 0, and the fourth frame finds nothing left and
    // stays at 0.
    RunFrames(*m_Engine, 4);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::IRON).Amount(), 0.0f);
    EXPECT_EQ(inventory.GetResourceAmount(ResourceType::GOLD).Amount(), 0.0f);
}

TEST_F(PlayerInventoryTest, CostsAreAuthoredByKindName)
{
    // A minimal owner for the cost field. Describe tells the codec which JSON key belongs to which
    // member.
    struct Holder
    {
        ResourceCost m_Cost;
        static void Describe(Fields<Holder>& f) { f.Field("m_Cost", &Holder::m_Cost); }
    };
    Holder holder;
    LoadContext ctx;
    // The file name appears at the front of load errors, which the last check relies on.
    ctx.File = "cost.json";
    FieldCodec<Holder>::Load(nlohmann::json::parse(R"({"m_Cost": {"m_Resources": [
        {"m_Type": "TIME_CRYSTAL", "m_Amount": 4}, {"m_Type": 1, "m_Amount": 2.5}]}})"),
                             holder, ctx, "");
    ASSERT_EQ(holder.m_Cost.Cost().size(), 2u);
    EXPECT_EQ(holder.m_Cost.Cost()[0].Type(), ResourceType::TIME_CRYSTAL);
    // A kind may also be written as its number, and 1 is nickel.
    EXPECT_EQ(holder.m_Cost.Cost()[1].Type(), ResourceType::NICKEL);
    EXPECT_EQ(holder.m_Cost.Cost()[1].Amount(), 2.5f);

    // Caught by hand because the message matters as well as the type. It must name the file and
    // the path to the bad value, including the index 0 of the entry, so that an author can find
    // it.
    try
    {
        FieldCodec<Holder>::Load(
            nlohmann::json::parse(R"({"m_Cost": {"m_Resources": [{"m_Type": "COPPER"}]}})"), holder, ctx, "");
        FAIL() << "an unknown kind must be refused";
    }
    catch (const SceneLoadError& e)
    {
        EXPECT_NE(std::string(e.what()).find("cost.json: /m_Cost/m_Resources/0/m_Type"), std::string::npos)
            << e.what();
    }
}
} // namespace
