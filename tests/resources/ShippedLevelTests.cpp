// The shipped data assets and level: they load, and the astronaut can mine a node of the level empty.

#include "EconomyTestSupport.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerConfig.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerInventory.h"
#include "resources/PlayerResourceCollector.h"
#include "tutorial/TutorialStoryTelling.h"
#include "upgrades/UpgradeData.h"

#include <gtest/gtest.h>

namespace
{
const std::string ASSETS = STARWRECK_ASSET_DIR;

class ShippedLevelTest : public testing::Test
{
  protected:
    void SetUp() override { m_Engine->Assets().LoadDirectory(ASSETS + "/data"); }
    template <class T> T& Asset(const std::string& name)
    {
        T* asset = m_Engine->Assets().Find<T>(name);
        EXPECT_NE(asset, nullptr) << name;
        return *asset;
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    LogCapture m_Log;
};

TEST_F(ShippedLevelTest, UpgradeTracksRiseAndCostSomethingAtEveryStep)
{
    for (const char* name : {"SpeedUpgrade", "OxygenUpgrade", "MiningUpgrade"})
    {
        const UpgradeData& track = Asset<UpgradeData>(name);
        ASSERT_GE(track.Levels().size(), 2u) << name;
        EXPECT_EQ(track.Levels()[0].Amount(), 0.0f) << name << ": the first level adds nothing";
        for (size_t i = 1; i < track.Levels().size(); ++i)
        {
            EXPECT_GT(track.Levels()[i].Amount(), track.Levels()[i - 1].Amount())
                << name << " level " << i + 1;
            EXPECT_FALSE(track.Levels()[i].ResourceCost().RealCost().empty()) << name << " level " << i + 1;
        }
        EXPECT_FALSE(track.DisplayName().empty());
        EXPECT_FALSE(track.AnalyticsName().empty());
    }
    EXPECT_GT(Asset<PlayerConfig>("PlayerConfig").Speed(), 0.0f);
    EXPECT_FALSE(Asset<StoryData>("OpeningStory").Story().empty());
}

TEST_F(ShippedLevelTest, TheAstronautMinesANodeOfTheLevelEmpty)
{
    m_Engine->LoadScene(ASSETS + "/scenes/level.json");
    RunFrames(*m_Engine, 10);
    EXPECT_TRUE(m_Log.Texts(LogLevel::Error).empty()) << m_Log.Texts(LogLevel::Error).front();
    EXPECT_FALSE(FindAny(m_Engine->GetScene(), "Wallet IRON")->ActiveSelf()) << "nothing carried yet";

    SceneObject& astronaut = *FindAny(m_Engine->GetScene(), "Astronaut");
    CollectableResource& node =
        *FindAny(m_Engine->GetScene(), "Iron Node 1")->GetComponent<CollectableResource>();
    const float stock = node.Amount();
    ASSERT_GT(stock, 0.0f);
    astronaut.Node().SetPosition(node.Node().Position() + glm::vec3(1.5f, 0.0f, 0.0f));
    int frames = 0;
    while (!node.IsDepleted() && frames < 60 * 120)
    {
        m_Engine->Frame(FRAME);
        ++frames;
    }
    EXPECT_TRUE(node.IsDepleted());
    EXPECT_EQ(m_Engine->Store().GetFloat("Player_IRON_KEY"), stock);
    EXPECT_EQ(m_Engine->Store().GetFloat("RESOURCE_1_KEY", -1.0f), 0.0f);
    // Only an uncapped inventory sets the flag that opens the upgrade panel, so the shipped one has no caps.
    EXPECT_EQ(m_Engine->Store().GetInt("HAS_COLLECTED_FIRST_RESOURCE"), 1);
    EXPECT_TRUE(FindAny(m_Engine->GetScene(), "Wallet IRON")->ActiveSelf());
    EXPECT_TRUE(m_Log.Texts(LogLevel::Error).empty());
}
} // namespace
