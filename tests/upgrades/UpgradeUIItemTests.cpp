// The upgrade panel's items and cost labels: level texts, which cost labels show, grey by affordability
// as the inventory changes, and a purchase in its order (price, level, effects, refresh).

#include "UpgradeScene.h"

#include "platform/core/Log.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextLabel.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/ui/FloatText.h"
#include "platform/ui/Image.h"
#include "upgrades/UpgradeUIItem.h"
#include "upgrades/UpgradeUIResource.h"

#include <gtest/gtest.h>

namespace
{
// These repeat the colours written in CostLabel and ItemObject. The tests compare them exactly, so
// a change there must be made here as well.
const glm::vec4 UNLOCKED{0.2f, 1.0f, 0.3f, 1.0f};
const glm::vec4 LOCKED{1.0f, 0.2f, 0.2f, 1.0f};
const glm::vec4 ITEM_BLUE{0.15f, 0.35f, 0.6f, 1.0f};
const glm::vec4 TITLE_YELLOW{1.0f, 0.9f, 0.4f, 1.0f};

// Oxygen: level 2 costs 5 iron (and 0 gold), level 3 costs 8 iron and 3 nickel. Single has one level.
class UpgradeUIItemTest : public testing::Test
{
  protected:
    // The order matters: the scene refers to the assets by name, so they are added first, and the
    // frame at the end lets the items start once the panel is active. With showPanel false the
    // items exist but have not started.
    void Load(bool showPanel = true)
    {
        AddMiningAssets(*m_Engine);
        m_Oxygen =
            &AddTrack(*m_Engine, {"Oxygen", {{}, {{"IRON", 5}, {"GOLD", 0}}, {{"IRON", 8}, {"NICKEL", 3}}}});
        // The price of 99 iron belongs to the first level and is never asked for.
        AddTrack(*m_Engine, {"Single", {{{"IRON", 99}}}});
        m_Engine->LoadScene(UpgradeScene({.Tracks = {"Oxygen", "Single"}}), "upgrades.json");
        FindAny(m_Engine->GetScene(), "Upgrade Panel")->SetActive(showPanel);
        RunFrames(*m_Engine, 1);
    }
    // The object and its component must both exist, since the result is dereferenced directly.
    // Inactive objects are found too, which the tests of hidden labels need.
    template <class T> T& Get(const std::string& name)
    {
        return *FindAny(m_Engine->GetScene(), name)->GetComponent<T>();
    }
    PlayerInventory& Inventory() { return *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory"); }
    UpgradeUIItem& Item(const std::string& track) { return Get<UpgradeUIItem>(track + " Item"); }
    std::string LevelText(const std::string& track) { return Get<TextLabel>(track + " Item Level").Text(); }
    TextLabel& Cost(const std::string& track, const std::string& kind)
    {
        return Get<TextLabel>(track + " Item Cost " + kind);
    }
    bool Shown(const TextLabel& label) { return label.Object().ActiveSelf(); }
    // Reads the state from the row's background and also expects button and title to agree with
    // it, so a row that is only partly greyed fails in whichever test asks.
    bool IsGrey(const std::string& track)
    {
        const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
        const bool background = Get<Image>(track + " Item").color == grey;
        EXPECT_EQ(Get<Image>(track + " Item Button").color == grey, background);
        EXPECT_EQ(Get<TextLabel>(track + " Item Title").Color() == grey, background);
        return background;
    }
    std::vector<std::string> Sent()
    {
        // An unchecked cast: it relies on MakeEngine providing the desktop analytics, whose queue
        // can be read back.
        return static_cast<DesktopAnalytics&>(m_Engine->Analytics()).QueuedEventNames();
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    UpgradeData* m_Oxygen = nullptr;
    LogCapture m_Log;
};

TEST_F(UpgradeUIItemTest, AFreshItemShowsTheLevelHeldAndOnlyTheKindsTheNextPriceAsksFor)
{
    Load();
    EXPECT_EQ(LevelText("Oxygen"), "LEVEL 1");
    EXPECT_TRUE(Shown(Cost("Oxygen", "IRON")));
    EXPECT_EQ(Cost("Oxygen", "IRON").Text(), "5");
    EXPECT_EQ(Cost("Oxygen", "IRON").Color(), LOCKED);
    EXPECT_FALSE(Shown(Cost("Oxygen", "GOLD"))) << "a price entry of 0 stays hidden";
    EXPECT_FALSE(Shown(Cost("Oxygen", "NICKEL"))) << "a kind the price does not name stays hidden";
    EXPECT_TRUE(IsGrey("Oxygen"));

    EXPECT_EQ(LevelText("Single"), "LEVEL MAX") << "a one-level track is at its top from the start";
    // The texts are written even though there is no next price to show.
    for (const char* kind : {"IRON", "NICKEL", "GOLD"})
        EXPECT_EQ(Cost("Single", kind).Text(), "---");
    EXPECT_FALSE(IsGrey("Single"));
    EXPECT_EQ(Get<Image>("Single Item").color, ITEM_BLUE);
}

TEST(UpgradeGainTest, TheRiseIsAShareOfWhatTheCurrentLevelGives)
{
    const struct
    {
        // The percentage is (Next - Current) / (Base + Current), rounded to a whole number: 10 /
        // 30 gives 33 and 10 / 20 gives 50. A sum of zero or below gives 0, as with -2 + 1 in the
        // last case.
        float Base, Current, Next;
        int Percent;
    } cases[] = {
        {4.0f, 0.0f, 0.75f, 19}, // 18.75 rounds up
        {4.0f, 0.75f, 1.5f, 16}, // measured against 4.75, not the base alone
        {30.0f, 0.0f, 10.0f, 33}, {10.0f, 10.0f, 20.0f, 50},
        {0.0f, 0.0f, 1.0f, 0}, // nothing to measure against
        {-2.0f, 1.0f, 3.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpgradeGainPercent(c.Base, c.Current, c.Next), c.Percent) << c.Base << " " << c.Current;
}

// The row says what the next level gives (speed 3 in the test configuration, bonuses 0, 1, 2), follows a
// purchase, and goes at the last level.
TEST_F(UpgradeUIItemTest, TheGainLineSaysWhatTheNextLevelGivesUntilTheLast)
{
    Load();
    TextLabel& gain = Get<TextLabel>("Oxygen Item Gain");
    EXPECT_TRUE(Shown(gain));
    EXPECT_EQ(gain.Text(), "+33 % faster");
    // Exactly the two prices together, 5 + 8 iron and 3 nickel, so both purchases go through and
    // nothing is left.
    Inventory().AddResource(ResourceType::IRON, 13);
    Inventory().AddResource(ResourceType::NICKEL, 3);
    Item("Oxygen").Upgrade();
    // From level 2 to 3 the rise is 1 on a speed of 3 + 1, hence 25; the first step was 1 on 3,
    // hence 33.
    EXPECT_EQ(gain.Text(), "+25 % faster");
    Item("Oxygen").Upgrade();
    EXPECT_EQ(LevelText("Oxygen"), "LEVEL MAX");
    EXPECT_FALSE(Shown(gain));
    EXPECT_FALSE(Shown(Get<TextLabel>("Single Item Gain")));
}

TEST_F(UpgradeUIItemTest, GreyAndCostColoursFollowTheInventoryAtTheExactPrice)
{
    Load();
    struct Case
    {
        float Iron;
        bool Grey;
        glm::vec4 IronColor;
    };
    // One unit short, exactly enough, short again after a loss, more than enough.
    for (const Case& c : {Case{4, true, LOCKED}, Case{5, false, UNLOCKED}, Case{4.5f, true, LOCKED},
                          Case{12, false, UNLOCKED}})
    {
        // The inventory is changed by differences, so each case starts from what the last one
        // left: add 4, add 1, remove 0.5, add 7.5. These amounts are exact in a float, so the case
        // of 5 really tests equality with the price.
        const float held = Inventory().GetResourceAmount(ResourceType::IRON).Amount();
        if (c.Iron > held)
            Inventory().AddResource(ResourceType::IRON, c.Iron - held);
        else
            Inventory().RemoveResouce(ResourceType::IRON, held - c.Iron);
        EXPECT_EQ(IsGrey("Oxygen"), c.Grey) << c.Iron << " iron";
        EXPECT_EQ(Cost("Oxygen", "IRON").Color(), c.IronColor) << c.Iron << " iron";
    }
    EXPECT_EQ(Get<Image>("Oxygen Item").color, ITEM_BLUE) << "the colours taken at start come back";
    EXPECT_EQ(Get<TextLabel>("Oxygen Item Title").Color(), TITLE_YELLOW);

    // A death loss writes the entry directly: the cost label follows, the item waits for the inventory.
    Inventory().GetResourceAmount(ResourceType::IRON).Remove(10);
    EXPECT_EQ(Cost("Oxygen", "IRON").Color(), LOCKED);
    EXPECT_FALSE(IsGrey("Oxygen"));
    // Gold is not part of the price; adding it merely raises the inventory update, and the item
    // then sees the missing iron.
    Inventory().AddResource(ResourceType::GOLD, 1);
    EXPECT_TRUE(IsGrey("Oxygen"));
}

TEST_F(UpgradeUIItemTest, APurchaseTakesThePriceThenRaisesTheTrackThenPlaysTheEffects)
{
    Load();
    Inventory().AddResource(ResourceType::IRON, 7);
    Inventory().AddResource(ResourceType::GOLD, 2);
    std::vector<std::string> order;
    // Both callbacks write to one list, so it records the order between the inventory and the
    // track as well as the values seen at each moment.
    Inventory().OnResourcesUpdated.Subscribe(
        [&]
        {
            order.push_back("inventory " +
                            FloatText::Format(Inventory().GetResourceAmount(ResourceType::IRON).Amount()));
        });
    m_Oxygen->OnUpgrade.Subscribe(
        [&]
        {
            // The label still reads the old level here, which shows that the item refreshes itself
            // after the track has raised its event.
            order.push_back("upgrade, label " + LevelText("Oxygen"));
            EXPECT_FALSE(Get<ParticleEffect>("Oxygen Item Effect").IsPlaying()) << "effects come after";
        });
    Item("Oxygen").Upgrade();

    // One inventory update, not two: 7 - 5 leaves 2 iron, and the gold entry of 0 causes no
    // removal.
    EXPECT_EQ(order, (std::vector<std::string>{"inventory 2", "upgrade, label LEVEL 1"}))
        << "only the non-zero entries of the price are taken";
    EXPECT_EQ(Inventory().GetResourceAmount(ResourceType::GOLD).Amount(), 2.0f);
    EXPECT_EQ(m_Oxygen->CurrentLevelNumber(), 2);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Upgrade:Oxygen:Level02"});
    ParticleEffect& effect = Get<ParticleEffect>("Oxygen Item Effect");
    EXPECT_TRUE(effect.Object().ActiveSelf());
    EXPECT_TRUE(effect.IsPlaying());
    // Found through the asset's m_name, "Oxygen FX", which UpgradeScene also gives to the
    // astronaut's effect.
    EXPECT_TRUE(Get<ParticleEffect>("Oxygen FX").IsPlaying()) << "the player's effect named after the track";
    EXPECT_FALSE(Get<ParticleEffect>("Single FX").IsPlaying());

    // The item now offers level 3: 8 iron and 3 nickel.
    EXPECT_EQ(LevelText("Oxygen"), "LEVEL 2");
    EXPECT_EQ(Cost("Oxygen", "IRON").Text(), "8");
    EXPECT_EQ(Cost("Oxygen", "NICKEL").Text(), "3");
    EXPECT_EQ(Cost("Oxygen", "NICKEL").Color(), LOCKED);
    EXPECT_FALSE(Shown(Cost("Oxygen", "GOLD")));
    // Grey again because the 2 iron left do not cover 8, and there is no nickel.
    EXPECT_TRUE(IsGrey("Oxygen"));
}

TEST_F(UpgradeUIItemTest, APressWithoutEnoughTakesNothingAndOnlyRefreshes)
{
    Load();
    Inventory().AddResource(ResourceType::IRON, 4);
    // A text no price would produce, so that reading "5" afterwards proves the failed press
    // rewrote the label.
    Cost("Oxygen", "IRON").SetText("stale");
    Item("Oxygen").Upgrade();
    EXPECT_EQ(Inventory().GetResourceAmount(ResourceType::IRON).Amount(), 4.0f);
    EXPECT_EQ(m_Oxygen->CurrentLevelNumber(), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(Get<ParticleEffect>("Oxygen Item Effect").Object().ActiveSelf());
    EXPECT_EQ(Cost("Oxygen", "IRON").Text(), "5") << "refreshed";
}

TEST_F(UpgradeUIItemTest, BuyingTheLastLevelShowsMaxRestoresTheColoursAndStopsTakingResources)
{
    Load();
    // Pays 5 and then 8 iron and 3 nickel, leaving both at zero for the check that the top level
    // is not greyed.
    Inventory().AddResource(ResourceType::IRON, 13);
    Inventory().AddResource(ResourceType::NICKEL, 3);
    Item("Oxygen").Upgrade();
    Item("Oxygen").Upgrade();
    EXPECT_EQ(LevelText("Oxygen"), "LEVEL MAX");
    EXPECT_TRUE(m_Oxygen->IsAtMaxLevel());
    EXPECT_EQ(Cost("Oxygen", "IRON").Text(), "---");
    EXPECT_EQ(Cost("Oxygen", "NICKEL").Text(), "---");
    // Iron and nickel were visible for the price of level 3, gold was not; the text for the top
    // level changes none of that.
    EXPECT_TRUE(Shown(Cost("Oxygen", "IRON"))) << "\"---\" keeps the label's visibility";
    EXPECT_FALSE(Shown(Cost("Oxygen", "GOLD")));
    EXPECT_FALSE(IsGrey("Oxygen")) << "the inventory is empty again, yet the top level is not grey";
    EXPECT_EQ(Get<Image>("Oxygen Item").color, ITEM_BLUE);

    // Plenty of iron, so that only the level check can stop the next press from taking any.
    Inventory().AddResource(ResourceType::IRON, 50);
    m_Log.Clear();
    Item("Oxygen").Upgrade();
    EXPECT_EQ(Inventory().GetResourceAmount(ResourceType::IRON).Amount(), 50.0f);
    // The two events come from the two real purchases; the press at the top adds none.
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_FALSE(m_Log.Contains("already at max level")) << "the item checks the top before asking the track";
    EXPECT_EQ(LevelText("Oxygen"), "LEVEL MAX");
}

TEST_F(UpgradeUIItemTest, APurchaseBeforeThePanelWasEverShownKeepsTheAuthoredColoursForLater)
{
    Load(false);
    Inventory().AddResource(ResourceType::IRON, 5);
    // Greying the row for level 3 happens here, before its start. The authored colours must be
    // remembered before that first grey, and the later start must not read them again from the
    // grey row.
    Item("Oxygen").Upgrade(); // the item has not started yet
    EXPECT_EQ(m_Oxygen->CurrentLevelNumber(), 2);
    EXPECT_TRUE(IsGrey("Oxygen")) << "level 3 is out of reach";

    FindAny(m_Engine->GetScene(), "Upgrade Panel")->SetActive(true);
    RunFrames(*m_Engine, 1);
    EXPECT_EQ(LevelText("Oxygen"), "LEVEL 2");
    EXPECT_TRUE(IsGrey("Oxygen"));
    // Exactly the price of level 3, which lifts the grey and brings out the remembered colours.
    Inventory().AddResource(ResourceType::IRON, 8);
    Inventory().AddResource(ResourceType::NICKEL, 3);
    EXPECT_EQ(Get<Image>("Oxygen Item").color, ITEM_BLUE)
        << "the grey of the early purchase is not taken as authored";
    EXPECT_EQ(Get<TextLabel>("Oxygen Item Title").Color(), TITLE_YELLOW);
}

TEST_F(UpgradeUIItemTest, ASavedLevelIsShownAfterARestart)
{
    // The stored value is an index from 0, so 1 means level 2. It is written before Load because
    // that is where the track's asset is created.
    m_Engine->Store().SetInt("UPGRADE_Oxygen_LEVEL", 1);
    Load();
    EXPECT_EQ(LevelText("Oxygen"), "LEVEL 2");
    EXPECT_EQ(Cost("Oxygen", "NICKEL").Text(), "3");
}

TEST_F(UpgradeUIItemTest, CostLabelsWriteAmountsInTheGameFormAndColourOnlyWhatTheyShow)
{
    Load();
    UpgradeUIResource& label = Get<UpgradeUIResource>("Oxygen Item Cost NICKEL");
    TextLabel& text = Cost("Oxygen", "NICKEL");
    // Whole numbers come without decimals, and 1234567 is written out in full, not in exponent
    // form.
    const std::pair<float, const char*> amounts[] = {
        {12, "12"}, {2.5f, "2.5"}, {1234567, "1234567"}, {0.1f, "0.1"}};
    for (auto [amount, shown] : amounts)
    {
        label.UpdateValue(amount);
        EXPECT_EQ(text.Text(), shown);
    }
    EXPECT_FALSE(Shown(text)) << "UpdateValue does not show the label";
    EXPECT_EQ(text.Color(), glm::vec4(1.0f)) << "nor colour it";

    // Showing sets the colour at once by comparing the price of 1 with the nickel held, which is
    // 0.
    label.Show(1);
    EXPECT_TRUE(Shown(text));
    EXPECT_EQ(text.Color(), LOCKED);
    RunFrames(*m_Engine, 1); // hidden since the panel started, it starts (and listens) now
    Inventory().AddResource(ResourceType::NICKEL, 1);
    EXPECT_EQ(text.Color(), UNLOCKED);
    label.Hide();
    // The holding drops from 1 back to 0, below the price of 1 that the label still remembers
    // while hidden.
    Inventory().RemoveResouce(ResourceType::NICKEL, 1);
    EXPECT_EQ(text.Color(), LOCKED) << "a hidden label still follows its kind";
    // Writes the text but leaves the label hidden, so the maximum never brings back a kind the
    // last price did not ask for.
    label.ShowMax();
    EXPECT_EQ(text.Text(), "---");
    EXPECT_FALSE(Shown(text));
    EXPECT_EQ(label.Type(), ResourceType::NICKEL);
}

TEST_F(UpgradeUIItemTest, ALabelThatDoesNotColourKeepsItsAuthoredColour)
{
    AddMiningAssets(*m_Engine);
    nlohmann::json scene = MiningScene({});
    // A lone price outside any upgrade row, which shows that the cost label works without an
    // UpgradeUIItem. The object carries both the text and the component, so it names itself as its
    // label.
    scene["objects"].push_back({{"name", "Price"},
                                {"components",
                                 {{{"type", "TextLabel"}, {"color", {0, 0, 1, 1}}},
                                  {{"type", "UpgradeUIResource"},
                                   {"m_Type", "GOLD"},
                                   {"m_UpdateColor", false},
                                   {"m_Label", "Price"}}}}});
    m_Engine->LoadScene(scene, "price.json");
    RunFrames(*m_Engine, 1);
    Get<UpgradeUIResource>("Price").Show(3);
    // Five gold cover the price of 3, so a colouring label would change here. The text stays the
    // price and not the amount held.
    Inventory().AddResource(ResourceType::GOLD, 5);
    EXPECT_EQ(Get<TextLabel>("Price").Color(), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(Get<TextLabel>("Price").Text(), "3");
}
} // namespace
