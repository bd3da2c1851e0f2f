// The UI model: the letterboxed reference frame, screen points on canvas rectangles, world-space
// canvases seen through a camera, and images.

#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
// Loads small JSON scenes into an engine of its own for each test and reads the components back
// out of them.
class CanvasTest : public testing::Test
{
  protected:
    // Runs once for the suite, before any scene is loaded, because the scenes name their
    // components by type and those names have to be registered.
    static void SetUpTestSuite() { RegisterPlatformTypes(); }

    SceneObject& Load(const nlohmann::json& objects)
    {
        m_Engine.LoadScene({{"objects", objects}}, "canvas-test.json");
        // Returns the first object of the scene, so the object under test has to come first in the
        // JSON.
        return *m_Engine.GetScene().Objects().front();
    }

    Engine m_Engine;
};

void ExpectNear(glm::vec2 actual, glm::vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(CanvasTest, ScreenPointsMapIntoTheLetterboxedReferenceFrame)
{
    Canvas& canvas =
        *Load({{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}}}).GetComponent<Canvas>();
    struct Case
    {
        glm::vec2 Screen;
        glm::vec2 Pixel;
        glm::vec2 CanvasPoint;
    };
    // The canvas is 1080 by 1920 with its origin in the middle, and the smaller of the two screen
    // ratios sets the scale. On a 1080 by 960 screen the scale is 0.5, so the frame is 540 px wide
    // and starts at (1080 - 540) / 2 = 270; pixel 270 is then canvas x = -540.
    const Case cases[] = {
        {{540, 960}, {270, 480}, {0, 0}},      // the default window, half the reference
        {{540, 960}, {0, 0}, {-540, -960}},    // bottom-left corner
        {{1080, 960}, {540, 480}, {0, 0}},     // too wide: bars left and right
        {{1080, 960}, {270, 0}, {-540, -960}}, // the frame starts 270 px in
        {{1080, 3840}, {540, 960}, {0, -960}}, // too tall: bars above and below
    };
    for (const Case& c : cases)
    {
        // The size changes after the scene was loaded, so the canvas must follow the current
        // screen. Each case is checked in both directions.
        m_Engine.SetScreenSize(c.Screen);
        ExpectNear(canvas.ScreenToCanvasPoint(c.Pixel), c.CanvasPoint);
        ExpectNear(canvas.CanvasToScreenPoint(c.CanvasPoint), c.Pixel);
    }
}

TEST_F(CanvasTest, ScreenPointOnARectangleBelowAMovedCanvas)
{
    SceneObject& root = Load(nlohmann::json::parse(R"([
        { "name": "Canvas", "position": [10, 20, 0], "components": [ { "type": "Canvas" } ],
          "children": [ { "name": "Panel", "position": [100, 0, 0], "components": [ { "type": "RectTransform" } ] } ] }
    ])"));
    // At the reference size the scale is 1, so pixel (640, 1000) minus the centre (540, 960) is
    // canvas point (100, 40).
    m_Engine.SetScreenSize({1080, 1920});
    Canvas& canvas = *root.GetComponent<Canvas>();
    const SceneNode& panel = *root.Node().FindChild("Panel");
    // The panel has no canvas of its own, so Find has to go up to its parent.
    EXPECT_EQ(Canvas::Find(panel.Object()), &canvas);

    auto local = canvas.ScreenToLocalPoint(panel, {640, 1000});
    ASSERT_TRUE(local);
    ExpectNear(*local, {0, 40}); // canvas point (100, 40), the panel sits at (100, 0)
    // World space adds the canvas position: (100, 40) + (10, 20) = (110, 60).
    auto world = canvas.ScreenToWorldPoint(canvas.Node(), {640, 1000});
    ASSERT_TRUE(world);
    EXPECT_NEAR(world->x, 110.0f, 1e-3f);
    EXPECT_NEAR(world->y, 60.0f, 1e-3f);
    ExpectNear(canvas.WorldToScreenPoint(*world), {640, 1000});
}

TEST_F(CanvasTest, WorldSpaceCanvasIsHitAlongTheCameraRay)
{
    // The board comes first because Load returns the first object; its camera is named before it
    // is declared. The camera stands at the origin, so the ray through the middle of the screen
    // meets the board at x = 0, z = 10.
    SceneObject& root = Load(nlohmann::json::parse(R"([
        { "name": "Board", "position": [0, 0, 10],
          "components": [ { "type": "Canvas", "renderMode": "WorldSpace", "worldCamera": "Eye" } ] },
        { "name": "Eye", "components": [ { "type": "Camera" } ] }
    ])"));
    Canvas& canvas = *root.GetComponent<Canvas>();
    glm::vec2 centre = m_Engine.ScreenSize() * 0.5f;
    auto hit = canvas.ScreenToWorldPoint(canvas.Node(), centre);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->z, 10.0f, 1e-4f);
    EXPECT_NEAR(hit->x, 0.0f, 1e-4f);
    ExpectNear(canvas.WorldToScreenPoint(*hit), centre);

    // The ray runs forward only, so a canvas behind the camera gives no point instead of a
    // mirrored one.
    root.Node().SetPosition({0, 0, -10}); // behind the camera
    EXPECT_FALSE(canvas.ScreenToWorldPoint(canvas.Node(), centre));
}

TEST_F(CanvasTest, ImageFillIsClampedAndShowingFollowsTheComponent)
{
    SceneObject& o = Load(nlohmann::json::parse(R"([
        { "name": "Bar", "components": [ { "type": "RectTransform", "sizeDelta": [300, 20] },
                                         { "type": "Image", "color": [1, 0, 0, 1], "fillAmount": 0.25 } ] }
    ])"));
    Image& image = *o.GetComponent<Image>();
    EXPECT_EQ(image.Rect()->Width(), 300.0f);
    EXPECT_EQ(image.color, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
    image.SetFillAmount(-1.0f);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.0f);
    EXPECT_TRUE(image.IsShown());
    image.SetShown(false);
    EXPECT_FALSE(image.IsShown());
    o.SetActive(false);
    // The image's own switch is on again here, so the inactive object alone must keep it hidden.
    image.SetShown(true);
    EXPECT_FALSE(image.IsShown()) << "an image on an inactive object is not shown";
}
} // namespace
