/*
 * Follows the floating "+amount" labels from the pool to the screen and back. SetUp loads a scene
 * without nodes and picks up its label pool; Show takes a label from that pool and starts it.
 * Running frames then makes it rise and fade until it finishes, is switched off and joins the
 * queue from which the next Get is served.
 */
#include "MiningScene.h"

#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "resources/ResourceMiningUI.h"
#include "resources/ResourceMiningUIPool.h"

#include <gtest/gtest.h>

namespace
{
class ResourceMiningUITest : public testing::Test
{
  protected:
    void SetUp() override
    {
        AddMiningAssets(*m_Engine);
        m_Engine->LoadScene(MiningScene({}), "labels.json");
        m_Engine->Frame(FRAME);
        m_Pool = FindAny(m_Engine->GetScene(), "Mining Labels")->GetComponent<ResourceMiningUIPool>();
    }
    // The returned label still belongs to the pool's cycle: once it has finished, a later Get may
    // hand out the same object again.
    ResourceMiningUI* Show(float amount, glm::vec3 at = {0, 5, 0})
    {
        ResourceMiningUI* label = m_Pool->Get();
        label->Show(Sprite("Icon_GOLD"), amount, at);
        return label;
    }
    static TextLabel& Text(ResourceMiningUI* label)
    {
        return *label->Object().GetComponentInChildren<TextLabel>();
    }
    static SpriteRenderer& Icon(ResourceMiningUI* label)
    {
        return *label->Object().GetComponentInChildren<SpriteRenderer>();
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    ResourceMiningUIPool* m_Pool = nullptr;
};

TEST_F(ResourceMiningUITest, ShowsThePlusAmountWithTheIcon)
{
    // Both labels are showing at once, so the second cannot be the first one reused. The amounts
    // carry no trailing zeros.
    ResourceMiningUI* half = Show(0.5f);
    ResourceMiningUI* two = Show(2.0f);
    EXPECT_EQ(Text(half).Text(), "+0.5");
    EXPECT_EQ(Text(two).Text(), "+2");
    EXPECT_EQ(Icon(two).GetSprite().Name(), "Icon_GOLD");
    EXPECT_TRUE(two->Object().ActiveSelf());
}

TEST_F(ResourceMiningUITest, RisesOneUnitAndFadesThenReturnsToThePool)
{
    ResourceMiningUI* label = Show(1.0f, {3, 5, 0});
    int finished = 0;
    label->OnFinish.Subscribe([&](ResourceMiningUI*) { ++finished; });
    for (int i = 0; i < 30; ++i)
        m_Engine->Frame(FRAME);
    // Half way through, the label has risen half of its one unit, from y = 5 to 5.5.
    EXPECT_NEAR(label->Node().Position().y, 5.5f, 0.02f);
    EXPECT_NEAR(Icon(label).Color().w, 0.5f, 0.02f); // the linear curve: half way, half transparent
    EXPECT_NEAR(Text(label).Color().w, 0.5f, 0.02f);
    // Stops at the first finish, so the checks below see the label just after it ended.
    for (int i = 0; i < 40 && finished == 0; ++i)
        m_Engine->Frame(FRAME);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(label->Node().Position().y, 6.0f, 1e-4f);
    EXPECT_EQ(label->Node().Position().x, 3.0f);
    EXPECT_FALSE(label->Object().ActiveSelf());
    EXPECT_EQ(m_Pool->QueuedCount(), 1u);
}

TEST_F(ResourceMiningUITest, LabelsAreReusedInTheOrderTheyFinished)
{
    // The labels start one frame apart, so they also finish in a known order, which the queue must
    // keep.
    ResourceMiningUI* first = Show(1.0f);
    m_Engine->Frame(FRAME);
    ResourceMiningUI* second = Show(1.0f);
    m_Engine->Frame(FRAME);
    ResourceMiningUI* third = Show(1.0f);
    EXPECT_EQ(m_Pool->CreatedCount(), 3u);
    for (int i = 0; i < 80; ++i)
        m_Engine->Frame(FRAME);
    EXPECT_EQ(m_Pool->QueuedCount(), 3u);
    EXPECT_EQ(m_Pool->Get(), first);
    EXPECT_EQ(m_Pool->Get(), second);
    EXPECT_EQ(m_Pool->Get(), third);
    EXPECT_EQ(m_Pool->CreatedCount(), 3u);
    ResourceMiningUI* fourth = m_Pool->Get(); // the queue is empty again: a new label
    EXPECT_EQ(m_Pool->CreatedCount(), 4u);
    EXPECT_NE(fourth, first);
}
} // namespace
