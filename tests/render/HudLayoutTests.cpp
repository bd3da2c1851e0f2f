// The shipped HUD at phone size: every button is a thumb wide, the counters and the oxygen bar read at
// a glance, and the pieces along the top of the screen keep clear of each other.

#include "support/TestEngine.h"

#include "game/GameTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "render/UiLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// 44 points on a phone whose 1080 reference pixels across are 360 points.
constexpr float THUMB = 132.0f;

struct Box
{
    std::string Name;
    glm::vec2 Min, Max;
};

class HudLayoutTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override
    {
        t.Get().Assets().LoadDirectory(std::filesystem::path(STARWRECK_ASSET_DIR) / "data");
        t.Get().LoadScene(std::filesystem::path(STARWRECK_ASSET_DIR) / "scenes" / "level.json");
        t.Get().SetScreenSize({540.0f, 960.0f});
        t.Frames(2);
    }

    // The object's rectangle on the canvas, in reference pixels.
    Box BoxOf(const std::string& name)
    {
        glm::vec3 c[4];
        RectCorners(t.Object("Canvas"), t.Object(name), c);
        Box b{name, glm::vec2(c[0]), glm::vec2(c[0])};
        for (const glm::vec3& p : c)
        {
            b.Min = glm::min(b.Min, glm::vec2(p));
            b.Max = glm::max(b.Max, glm::vec2(p));
        }
        return b;
    }

    // Every object under the canvas, shown or not.
    void Collect(const SceneObject& o, std::vector<const SceneObject*>& out)
    {
        out.push_back(&o);
        for (const SceneNode* child : o.Node().Children())
            Collect(child->Object(), out);
    }

    TestEngine t;
};

bool Overlap(const Box& a, const Box& b)
{
    return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}
} // namespace

TEST_F(HudLayoutTest, EveryButtonIsAThumbAcrossAndInsideTheScreen)
{
    std::vector<const SceneObject*> all;
    Collect(t.Object("Canvas"), all);
    int buttons = 0;
    for (const SceneObject* o : all)
    {
        if (!o->GetComponent<Button>())
            continue;
        ++buttons;
        const Box b = BoxOf(o->Name());
        const glm::vec2 size = b.Max - b.Min;
        EXPECT_GE(std::min(size.x, size.y), THUMB) << o->Name();
        EXPECT_TRUE(b.Min.x >= -540.0f && b.Max.x <= 540.0f && b.Min.y >= -960.0f && b.Max.y <= 960.0f)
            << o->Name() << " reaches off the screen";
    }
    EXPECT_GE(buttons, 10);
}

TEST_F(HudLayoutTest, TheCountersAndTheOxygenBarReadAtPhoneSizeAndTheTopPiecesKeepClear)
{
    for (const char* kind : {"IRON", "NICKEL", "GOLD", "PLATINUM"})
    {
        const std::string amount = std::string("Wallet ") + kind + " Amount";
        // 48 reference pixels are 16 points: the smallest a number glanced at while walking should be.
        EXPECT_GE(t.Component<TextLabel>(amount).FontSize(), 48.0f) << amount;
        const Box icon = BoxOf(std::string("Wallet ") + kind + " Icon");
        EXPECT_GE(icon.Max.y - icon.Min.y, 60.0f) << kind;
    }
    const Box bar = BoxOf("Oxygen Bar Back");
    EXPECT_GE(bar.Max.y - bar.Min.y, 36.0f) << "the oxygen bar is a hairline";
    EXPECT_GE(bar.Max.x - bar.Min.x, 360.0f) << "the oxygen bar is too short to read its level";

    const std::vector<Box> top = {
        BoxOf("Wallet IRON"),     BoxOf("Wallet NICKEL"),      BoxOf("Wallet GOLD"),
        BoxOf("Wallet PLATINUM"), BoxOf("Ship Progress Back"), BoxOf("Minimap"),
        BoxOf("Oxygen Bar"),      BoxOf("Pause Button"),       BoxOf("Settings Button")};
    for (size_t i = 0; i < top.size(); ++i)
        for (size_t j = i + 1; j < top.size(); ++j)
            EXPECT_FALSE(Overlap(top[i], top[j])) << top[i].Name << " overlaps " << top[j].Name;
}
