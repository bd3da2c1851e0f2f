// Canvas parts the upgrade panel and the minimap need, laid out: bars filled from the left or the bottom
// and rings filled from the top, images tinted by their button, and a camera's view placed among the
// canvas's parts. Checked by areas and bounds of the laid-out triangles.

#include "support/TestEngine.h"

#include "platform/core/PlatformTypes.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Image.h"
#include "render/TextureAtlas.h"
#include "render/UiLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The atlas is built once for the suite and shared by its tests, while the engine is a member, so
// gtest gives each test a fresh one with no objects left from the test before.
class UiFillLayoutTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterPlatformTypes();
        // release() hands the atlas to a raw static pointer, so from here TearDownTestSuite owns
        // the deletion.
        s_Atlas = TextureAtlas::CreateWithFonts().release();
    }
    static void TearDownTestSuite() { delete s_Atlas; }

    // Collects the vertices of the scene as it stands now; call it again after a change. A test
    // that cares about camera views passes a list, and by default the null pointer goes straight
    // on.
    std::vector<QuadVertex> Layout(std::vector<CanvasView>* views = nullptr)
    {
        std::vector<QuadVertex> out;
        BuildCanvasQuads(t.GetScene(), *s_Atlas, out, views);
        return out;
    }

    static TextureAtlas* s_Atlas;
    TestEngine t;
};
TextureAtlas* UiFillLayoutTest::s_Atlas = nullptr;

// Sums half the absolute cross product of each triple of vertices, so the winding of a triangle
// does not matter. Overlapping triangles would count twice. A full 200 x 100 quad gives two
// triangles of 10000 each, 20000 in all; an empty list gives 0.
float Area(const std::vector<QuadVertex>& v)
{
    float area = 0.0f;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
    {
        glm::vec2 a(v[i].Position), b(v[i + 1].Position), c(v[i + 2].Position);
        area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}
} // namespace

TEST_F(UiFillLayoutTest, BarsAndRingsCoverTheirShareOfTheRectangleFromTheirOrigin)
{
    struct Case
    {
        const char* Method;
        float Fill;
        bool Clockwise;
        glm::vec2 Lo, Hi; // bounds of what is drawn, for a 200 x 100 rectangle around (0, 0)
    };
    // A bar of 0.25 is 50 of 200 wide, so it ends at x = -50; one of 0.3 is 30 of 100 high and
    // ends at y = -20. The ring of 0.625 fills two and a half quarters of 5000, which is 12500.
    // That holds only if the sweep is measured in the rectangle's own proportions, where an eighth
    // of a turn past the bottom reaches the corner (-100, -50); a true 45 degrees would meet the
    // bottom edge at x = -50.
    const Case cases[] = {
        {"Horizontal", 0.25f, true, {-100, -50}, {-50, 50}},
        {"Vertical", 0.3f, true, {-100, -50}, {100, -20}},
        {"Radial360", 0.25f, true, {0, 0}, {100, 50}},   // a quarter turn from the top: top-right
        {"Radial360", 0.25f, false, {-100, 0}, {0, 50}}, // anticlockwise: top-left
        {"Radial360", 0.625f, true, {-100, -50}, {100, 50}},
        {"Radial360", 1.0f, true, {-100, -50}, {100, 50}},
    };
    for (const Case& c : cases)
    {
        // A new engine for each case, so that the canvas of the case before cannot add its
        // triangles to the area and bounds.
        t = TestEngine();
        t.Load(nlohmann::json{{"objects",
                               {{{"name", "Canvas"},
                                 {"components", {{{"type", "Canvas"}}}},
                                 {"children",
                                  {{{"name", "Ring"},
                                    {"components",
                                     {{{"type", "RectTransform"}, {"sizeDelta", {200, 100}}},
                                      {{"type", "Image"},
                                       {"sprite", "Ring"},
                                       {"fillMethod", c.Method},
                                       {"fillAmount", c.Fill},
                                       {"fillClockwise", c.Clockwise}}}}}}}}}}}
                   .dump());
        std::vector<QuadVertex> v = Layout();
        const std::string name = std::string(c.Method) + " " + std::to_string(c.Fill);
        // Stops here when nothing was drawn, since the bounds below would keep their starting
        // values of 1e9 and -1e9.
        ASSERT_FALSE(v.empty()) << name;
        EXPECT_NEAR(Area(v), 200.0f * 100.0f * c.Fill, 1.0f) << name;
        // The bounds start inside out, so the first vertex replaces both of them.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const QuadVertex& q : v)
        {
            lo = glm::min(lo, glm::vec2(q.Position));
            hi = glm::max(hi, glm::vec2(q.Position));
        }
        EXPECT_NEAR(lo.x, c.Lo.x, 0.01f) << name;
        EXPECT_NEAR(lo.y, c.Lo.y, 0.01f) << name;
        EXPECT_NEAR(hi.x, c.Hi.x, 0.01f) << name;
        EXPECT_NEAR(hi.y, c.Hi.y, 0.01f) << name;
    }
}

TEST_F(UiFillLayoutTest, ARingsTextureFollowsItsPositionAcrossTheRectangle)
{
    t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
          {"type": "Image", "sprite": "Ring", "fillMethod": "Radial360", "fillAmount": 0.5}]},
      {"name": "Plain", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
          {"type": "Image", "sprite": "Ring"}]}]}]})");
    std::vector<QuadVertex> v = Layout();
    const glm::vec4 uv = s_Atlas->SpriteUv("Ring");
    // The half ring comes first and the plain one is the quad of six vertices at the end, so this
    // walks the half ring's vertices. Adding 6 on the left keeps the unsigned size from wrapping
    // below zero.
    for (size_t i = 0; i + 6 < v.size(); ++i)
    {
        // Maps the rectangle's -50..50 to 0..1, so the centre (0, 0) becomes (0.5, 0.5).
        glm::vec2 t01 = (glm::vec2(v[i].Position) + 50.0f) / 100.0f;
        EXPECT_NEAR(v[i].Uv.x, glm::mix(uv.x, uv.z, t01.x), 1e-5f);
        // The vertical pair is swapped because the canvas's y grows upwards: the bottom edge, at
        // 0, takes uv.w and the top edge, at 1, takes uv.y.
        EXPECT_NEAR(v[i].Uv.y, glm::mix(uv.w, uv.y, t01.y), 1e-5f);
    }
}

TEST_F(UiFillLayoutTest, AButtonsTintDarkensItsImage)
{
    t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 0.5, 0.5, 1]}]}]}]})");
    // The tint is set on the image directly, so no button is needed in the scene.
    t.Component<Image>("Buy").SetTint({0.5f, 0.5f, 0.5f, 0.8f});
    std::vector<QuadVertex> v = Layout();
    ASSERT_EQ(v.size(), 6u);
    // Tint and colour multiply channel by channel, alpha included: 1 x 0.5, 0.5 x 0.5, 0.5 x 0.5
    // and 1 x 0.8.
    EXPECT_EQ(v[0].Color, glm::vec4(0.5f, 0.25f, 0.25f, 0.8f));
}

TEST_F(UiFillLayoutTest, ACameraViewIsPlacedAmongTheCanvasPartsInHierarchyOrder)
{
    t.Load(R"({"objects": [
      {"name": "Map Camera", "position": [0, 40, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Frame", "position": [300, 600, 0], "components": [
            {"type": "RectTransform", "sizeDelta": [320, 320]}, {"type": "Image"}], "children": [
          {"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [300, 200]},
              {"type": "CameraView", "camera": "Map Camera", "background": [0, 0, 0.2, 1]}]},
          {"name": "Marker", "components": [{"type": "RectTransform", "sizeDelta": [20, 20]}, {"type": "Image"}]}]},
        {"name": "Hidden View", "active": false, "components": [{"type": "RectTransform"},
            {"type": "CameraView", "camera": "Map Camera"}]}]}]})");
    std::vector<CanvasView> views;
    std::vector<QuadVertex> v = Layout(&views);
    // Two quads, the frame and the marker. The camera view adds no vertices of its own; it is
    // reported in the separate list with the vertex index at which it belongs.
    ASSERT_EQ(v.size(), 12u);
    ASSERT_EQ(views.size(), 1u) << "a hidden view is not drawn";
    EXPECT_EQ(views[0].FirstVertex, 6u) << "over the frame, under the marker";
    // The view has no position of its own, so it is centred on the frame at (300, 600) and reaches
    // 150 to each side and 100 up and down.
    EXPECT_EQ(views[0].Min, glm::vec2(150, 500));
    EXPECT_EQ(views[0].Max, glm::vec2(450, 700));
    EXPECT_EQ(views[0].ViewCamera, &t.Component<Camera>("Map Camera"));
    EXPECT_EQ(views[0].Background, glm::vec4(0, 0, 0.2f, 1));
}
