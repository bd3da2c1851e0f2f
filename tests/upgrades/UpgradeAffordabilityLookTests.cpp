// Whether the next level is affordable is not told by colour alone: the track's title also loses its
// weight while the level is out of reach, and gets it back as soon as it is not.

#include "../presentation/MenuGame.h"

#include "platform/render/TextLabel.h"
#include "resources/PlayerInventory.h"

#include <gtest/gtest.h>

TEST(UpgradeAffordabilityLookTest, AnUnaffordableTrackTitleIsGreyAndRegularAndAnAffordableOneKeepsItsWeight)
{
    MenuGame game;
    game.Object("Upgrade Panel").SetActive(true);
    game.Frames(1);
    const TextLabel& title = game.Get<TextLabel>("Speed Upgrade Item Title");
    const glm::vec4 authored{1.0f, 0.86f, 0.4f, 1.0f};
    EXPECT_FALSE(title.IsBold()) << "nothing carried: out of reach";
    EXPECT_NE(title.Color(), authored);

    PlayerInventory& inventory = *game.Engine->Assets().Find<PlayerInventory>("PlayerInventory");
    for (ResourceType kind :
         {ResourceType::IRON, ResourceType::NICKEL, ResourceType::GOLD, ResourceType::PLATINUM})
        inventory.AddResource(kind, 500.0f);
    EXPECT_TRUE(title.IsBold());
    EXPECT_EQ(title.Color(), authored);
}
