// Buying an upgrade in the shipped level sounds once per level bought; every button click clicks,
// bought or not.

#include "support/ShippedLevel.h"

#include "platform/audio/SoundNames.h"
#include "platform/ui/Button.h"
#include "resources/PlayerInventory.h"
#include "resources/UpgradeData.h"

namespace
{
class UpgradeSoundsTest : public ShippedLevelFixture
{
};
} // namespace

TEST_F(UpgradeSoundsTest, AnUpgradeBoughtThroughItsButtonSoundsAndEveryClickClicks)
{
    Launch();
    Object("Upgrade Panel").SetActive(true); // as the upgrade zone opens it, so its items have started
    RunFrames(*m_Engine, 1);
    Button& mining = Get<Button>("Mining Upgrade Item Button");
    mining.Click(); // nothing carried: nothing bought
    EXPECT_EQ(Played(Sounds::UI_CLICK), 1u);
    EXPECT_EQ(Played(Sounds::UPGRADE_BOUGHT), 0u);

    PlayerInventory& inventory = *m_Engine->Assets().Find<PlayerInventory>("PlayerInventory");
    for (ResourceType kind :
         {ResourceType::IRON, ResourceType::NICKEL, ResourceType::GOLD, ResourceType::PLATINUM})
        inventory.AddResource(kind, 500.0f);
    mining.Click();
    EXPECT_EQ(Played(Sounds::UI_CLICK), 2u);
    EXPECT_EQ(Played(Sounds::UPGRADE_BOUGHT), 1u);
    EXPECT_EQ(m_Engine->Assets().Find<UpgradeData>("MiningUpgrade")->CurrentLevelNumber(), 2);

    // Every track is heard, however it is raised.
    m_Engine->Assets().Find<UpgradeData>("SpeedUpgrade")->Upgrade();
    m_Engine->Assets().Find<UpgradeData>("OxygenUpgrade")->Upgrade();
    EXPECT_EQ(Played(Sounds::UPGRADE_BOUGHT), 3u);
    Get<Button>("Shuttle Board Button").Click();
    EXPECT_EQ(Played(Sounds::UI_CLICK), 3u) << "buttons outside the upgrade panel click too";
}
