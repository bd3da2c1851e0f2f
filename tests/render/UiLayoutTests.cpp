// The canvas laid out for drawing: rectangles posed under the canvas, fill, group alpha, hierarchy
// order, hidden parts skipped, and labels set in their rectangles.

#include "support/TestEngine.h"

#include "platform/core/PlatformTypes.h"
#include "render/TextureAtlas.h"
#include "render/UiLayout.h"

#include <gtest/gtest.h>

namespace
{
// Same arrangement as the fill tests: one atlas for the whole suite, deleted at its end, and a new
// engine for each test.
class UiLayoutTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterPlatformTypes();
        s_Atlas = TextureAtlas::CreateWithFonts().release();
    }
    static void TearDownTestSuite() { delete s_Atlas; }

    std::vector<QuadVertex> Layout()
    {
        std::vector<QuadVertex> out;
        BuildCanvasQuads(t.GetScene(), *s_Atlas, out);
        return out;
    }

    static TextureAtlas* s_Atlas;
    TestEngine t;
};
TextureAtlas* UiLayoutTest::s_Atlas = nullptr;

// Lower corner of the one quad that starts at the given vertex. It reads six vertices without a
// bounds check, so a test must assert the size of the list first.
glm::vec2 Min(const std::vector<QuadVertex>& v, size_t first)
{
    glm::vec2 m(1e9f);
    for (size_t i = first; i < first + 6; ++i)
        m = glm::min(m, glm::vec2(v[i].Position));
    return m;
}

glm::vec2 Max(const std::vector<QuadVertex>& v, size_t first)
{
    glm::vec2 m(-1e9f);
    for (size_t i = first; i < first + 6; ++i)
        m = glm::max(m, glm::vec2(v[i].Position));
    return m;
}
} // namespace

TEST_F(UiLayoutTest, ImagesArePlacedByTheirRectanglesUnderTheCanvasAndCutByTheirFill)
{
    t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "position": [100, 200, 0], "components": [
          {"type": "RectTransform", "sizeDelta": [400, 100], "pivot": [0, 0.5]},
          {"type": "Image", "color": [1, 0, 0, 1], "fillAmount": 0.25}],
       "children": [{"name": "Dot", "position": [10, 0, 0], "scale": [2, 2, 1], "components": [
          {"type": "RectTransform", "sizeDelta": [20, 20]}, {"type": "Image", "sprite": "Circle"}]}]}]}]})");
    std::vector<QuadVertex> v = Layout();
    ASSERT_EQ(v.size(), 12u); // parent first, then its child
    // With its pivot at the middle of the left edge, the panel grows rightwards from x = 100 and
    // 50 up and down from y = 200.
    EXPECT_EQ(Min(v, 0), glm::vec2(100, 150));
    EXPECT_EQ(Max(v, 0), glm::vec2(200, 250)); // a quarter of 400 wide
    EXPECT_EQ(v[0].Color, glm::vec4(1, 0, 0, 1));
    // The dot's position counts from the panel's pivot, giving (110, 200); 20 scaled by 2 is 40,
    // so it reaches 20 to each side. The panel's fill does not cut its child.
    EXPECT_EQ(Min(v, 6), glm::vec2(90, 180)); // scaled twice around its own position
    EXPECT_EQ(Max(v, 6), glm::vec2(130, 220));
    EXPECT_EQ(v[6].Uv == v[0].Uv, false); // its own sprite
}

TEST_F(UiLayoutTest, GroupAlphaFadesTheSubtreeAndHiddenOrEmptyPartsDrawNothing)
{
    // Each part but "Half" has its own reason to be left out: an inactive object, a group alpha of
    // 0 above it, a fill of 0, a disabled component, and a canvas in world space.
    t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Faded", "components": [{"type": "CanvasGroup", "alpha": 0.5}], "children": [
          {"name": "Half", "components": [{"type": "Image", "color": [1, 1, 1, 0.8]}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Image"}]},
      {"name": "Gone", "components": [{"type": "CanvasGroup", "alpha": 0}], "children": [
          {"name": "Under", "components": [{"type": "Image"}]}]},
      {"name": "Empty", "components": [{"type": "Image", "fillAmount": 0}]},
      {"name": "Off", "components": [{"type": "Image", "enabled": false}]}]},
      {"name": "World", "components": [{"type": "Canvas", "renderMode": "WorldSpace"}], "children": [
          {"name": "Sign", "components": [{"type": "Image"}]}]}]})");
    std::vector<QuadVertex> v = Layout();
    ASSERT_EQ(v.size(), 6u);
    // The image's alpha 0.8 times the group's 0.5.
    EXPECT_FLOAT_EQ(v[0].Color.w, 0.4f);
}

TEST_F(UiLayoutTest, LabelsAreSetInsideTheirRectangleInTheirColour)
{
    // Without fonts the label could not be set, so the test stops here with the reason and not at
    // a puzzling vertex count.
    ASSERT_TRUE(s_Atlas->HasFonts()) << "DejaVu Sans is needed (fonts-dejavu-core)";
    t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Count", "position": [-300, 800, 0], "components": [
          {"type": "RectTransform", "sizeDelta": [300, 80]},
          {"type": "TextLabel", "text": "128", "fontSize": 60, "alignment": "Left", "color": [0, 1, 0, 1]}]}]}]})");
    std::vector<QuadVertex> v = Layout();
    ASSERT_EQ(v.size(), 18u); // three glyphs
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const QuadVertex& q : v)
    {
        lo = glm::min(lo, glm::vec2(q.Position));
        hi = glm::max(hi, glm::vec2(q.Position));
        EXPECT_EQ(q.Color, glm::vec4(0, 1, 0, 1));
    }
    // The rectangle is 300 x 80 around (-300, 800), so it spans x -450..-150 and y 760..840. Left
    // alignment lets the first glyph start at most 10 units in, which leaves room for its side
    // bearing.
    EXPECT_GE(lo.x, -450.0f); // starts at the rectangle's left edge
    EXPECT_LT(lo.x, -440.0f);
    EXPECT_GT(lo.y, 760.0f); // inside the rectangle's height
    EXPECT_LT(hi.y, 840.0f);
    EXPECT_GT(hi.y - lo.y, 35.0f); // digits about as tall as the font size says
}

TEST_F(UiLayoutTest, AnObjectsImagesDrawInComponentOrderFadedByEveryGroupOnIt)
{
    t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Badge", "components": [{"type": "CanvasGroup", "alpha": 0.5}, {"type": "CanvasGroup", "alpha": 0.5},
          {"type": "Image", "color": [1, 0, 0, 1]}, {"type": "Image", "color": [0, 0, 1, 1]}]},
      {"name": "After", "components": [{"type": "Image", "color": [0, 1, 0, 1]}]}]}]})");
    // Index 2 is the red image, because the two groups come before it in the component list.
    Component& red = *t.Object("Badge").Components()[2];
    // Switching it off and on would move it behind the blue image if drawing followed the order of
    // enabling.
    red.SetEnabled(false); // shown again after the blue one: it still draws first
    red.SetEnabled(true);
    std::vector<QuadVertex> v = Layout();
    ASSERT_EQ(v.size(), 18u);
    // Both groups sit on the images' own object and both count: 0.5 x 0.5 = 0.25. The colour
    // channels are left alone.
    EXPECT_EQ(v[0].Color, glm::vec4(1, 0, 0, 0.25f));
    EXPECT_EQ(v[6].Color, glm::vec4(0, 0, 1, 0.25f));
    // The sibling is outside the groups, so it keeps its full alpha, and it draws after everything
    // on the badge.
    EXPECT_EQ(v[12].Color, glm::vec4(0, 1, 0, 1));
}
