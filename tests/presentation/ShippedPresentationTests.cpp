// The popups and the ship marker as the shipped level wires them: loss line i shows inventory entry i
// and the big button closes the death popup once; the tutorial panels open one at a time; the marker
// points home from the field and keeps still aboard.

#include "support/TestEngine.h"

#include "foundation/ResourceType.h"
#include "game/GameTypes.h"
#include "platform/data/AssetLibrary.h"

#include "platform/render/TextLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "player/Player.h"
#include "presentation/DeathPopup.h"
#include "presentation/TutorialPopup.h"
#include "resources/PlayerInventory.h"
#include "ship/MarkerShip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
const std::filesystem::path ASSETS = STARWRECK_ASSET_DIR;

class ShippedPresentationTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
    // The fixture is built anew for each test, so each one loads its own level and popups left
    // open or an astronaut moved in one test do not reach the next.
    void SetUp() override
    {
        t.Get().Assets().LoadDirectory(ASSETS / "data");
        t.Get().LoadScene(ASSETS / "scenes" / "level.json");
        t.Frames(2);
    }

    SceneObject& Object(const std::string& name) { return t.Object(name); }
    template <class T> T& Get(const std::string& name) { return t.Component<T>(name); }
    // Calls the button directly, without the pointer input or the canvas, so a passing click says
    // nothing about whether the button can be reached on screen.
    void Click(const std::string& button) { Get<Button>(button).Click(); }

    TestEngine t;
};

TEST_F(ShippedPresentationTest, EachLossLineShowsItsInventoryEntryAndTheBigButtonClosesThePopupOnce)
{
    DeathPopup& popup = Get<DeathPopup>("Death Popup");
    const auto& entries = t.Get().Assets().Find<PlayerInventory>("PlayerInventory")->Resources();
    // Stops the test here if the inventory changes size, as each entry needs its own loss line in
    // the level, named after its resource type.
    ASSERT_EQ(entries.size(), 7u);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string kind(ToString(entries[i]->Type()));
        // Each line gets a different amount that is never zero, so a line wired to the wrong entry
        // shows up: entry 0 must read 0.5 and entry 2 must read 2.5.
        popup.SetLossText(static_cast<int>(i), static_cast<float>(i) + 0.5f);
        EXPECT_TRUE(Object("Death Popup Loss " + kind).ActiveSelf()) << kind;
        EXPECT_EQ(Get<Image>("Death Popup Loss " + kind + " Icon").sprite.Name(), "Icon_" + kind);
        EXPECT_EQ(Get<TextLabel>("Death Popup Loss " + kind + " Amount").Text(), std::to_string(i) + ".5");
    }

    int revivals = 0;
    // The callback holds a reference to the local counter, so it must not run after this test's
    // scope ends.
    popup.Show([&] { ++revivals; });
    t.Frames(1);
    const glm::vec2 size = Get<RectTransform>("Death Popup Close Button").sizeDelta;
    EXPECT_GE(std::min(size.x, size.y), 120.0f) << "a thumb-sized button";
    Click("Death Popup Close Button");
    // The second click lands on a popup that is already closed and must not run the callback
    // again.
    Click("Death Popup Close Button");
    EXPECT_EQ(revivals, 1);
    EXPECT_FALSE(Object("Death Popup").ActiveSelf());
    // Closing must also hide the loss lines that SetLossText switched on; this one stands for the
    // rest.
    EXPECT_FALSE(Object("Death Popup Loss IRON").ActiveSelf());
}

TEST_F(ShippedPresentationTest, TheTutorialPopupOpensEachPanelAloneAndItsButtonClosesIt)
{
    TutorialPopup& popup = Get<TutorialPopup>("Tutorial Popup");
    // The order matters: the position in this array is the index passed to ShowTutorial.
    const char* panels[] = {"Tutorial Panel Move", "Tutorial Panel Mine", "Tutorial Panel Repair"};
    for (int i = 0; i < 3; ++i)
    {
        // For i = 1 only the Mine panel may be active, with Move and Repair off. The close at the
        // end of each round lets the next one start with the popup shut.
        popup.ShowTutorial(i);
        t.Frames(1);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(Object(panels[j]).ActiveSelf(), i == j) << i << " " << j;
        Click("Tutorial Popup Close Button");
        EXPECT_FALSE(Object("Tutorial Popup").ActiveSelf());
        EXPECT_FALSE(Object(panels[i]).ActiveSelf());
    }
}

TEST_F(ShippedPresentationTest, OutInTheFieldTheMarkerPointsHomeAndAboardItKeepsItsPoint)
{
    MarkerShip& marker = Get<MarkerShip>("Ship Marker Tracker");
    Object("Astronaut").Node().SetPosition({3, 0, -40});
    t.Frames(40);
    EXPECT_EQ(marker.Tracked(), &Object("Ship Outline Stern").Node());
    EXPECT_TRUE(Object("Ship Marker").ActiveSelf());
    // The marker's local height must come within 1 of 960 - 115 = 845.
    EXPECT_NEAR(Object("Ship Marker").Node().LocalPosition().y, 960.0f - 115.0f, 1.0f) << "at the top edge";
    // Euler angles may come back as 359 for a tilt of -1; the remainder folds that to -1, so a
    // small lean to either side stays within the 15 degrees.
    EXPECT_NEAR(std::remainder(Object("Ship Marker Pivot").Node().LocalEulerAngles().z, 360.0f), 0.0f, 15.0f)
        << "the arrow points up the screen";

    // The interior's middle lies inside the outline: no new choice is made there.
    Object("Astronaut").Node().SetPosition({0, 0, 26});
    t.Frames(40);
    // This relies on the first half having left the stern as the tracked point: the marker must
    // still hold that same node after 40 frames aboard.
    EXPECT_EQ(marker.Tracked(), &Object("Ship Outline Stern").Node());
}
} // namespace
