// The world laid out for drawing from the scene's render lists: what is shown, in which order, and that
// a frame comes out the same whatever order its parts were switched on in.

#include "support/TestEngine.h"

#include "game/GameTypes.h"
#include "platform/core/PlatformTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Camera.h"
#include "render/TextureAtlas.h"
#include "render/UiLayout.h"
#include "render/WorldLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
class WorldLayoutTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterGameTypes();
        s_Atlas = TextureAtlas::CreateWithFonts().release();
    }
    static void TearDownTestSuite() { delete s_Atlas; }

    // The frame as the renderer gathers it: the world through the main camera, then the canvas.
    FrameData Layout()
    {
        FrameData frame;
        const Scene& scene = t.GetScene();
        const Camera* camera = RenderRegistry::Of(scene).MainCamera();
        EXPECT_NE(camera, nullptr);
        MeshLookup meshes = [](const std::string& name, int& parts)
        {
            parts = 1;
            return name == "Cube" ? 0 : 1;
        };
        if (camera)
            BuildWorldDraws(scene, *camera, t.Get().Clock().Time(), *s_Atlas, meshes, frame);
        BuildCanvasQuads(scene, *s_Atlas, frame.Canvas);
        return frame;
    }

    // Every render component of the scene switched off, then on again, last first.
    void Reshow()
    {
        std::vector<Component*> shown;
        for (const auto& o : t.GetScene().Objects())
            for (const auto& c : o->Components())
                if (c->IsActiveAndEnabled() && IsRenderData(*c))
                    shown.push_back(c.get());
        for (Component* c : shown)
            c->SetEnabled(false);
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            (*it)->SetEnabled(true);
        ASSERT_FALSE(shown.empty());
    }

    static bool IsRenderData(const Component& c)
    {
        // A particle effect restarts when enabled, so it would not look the same; it is not switched.
        for (const char* type : {"MeshRenderer", "SpriteRenderer", "LineRenderer", "TextLabel", "Image",
                                 "CanvasGroup", "Canvas", "Camera", "RenderSettings", "ContactShadow"})
            if (c.TypeName() == type)
                return true;
        return false;
    }

    static TextureAtlas* s_Atlas;
    TestEngine t;
};
TextureAtlas* WorldLayoutTest::s_Atlas = nullptr;

template <class T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void ExpectSameFrame(const FrameData& a, const FrameData& b)
{
    ASSERT_EQ(a.Meshes.size(), b.Meshes.size());
    for (size_t i = 0; i < a.Meshes.size(); ++i)
    {
        const DrawItem &x = a.Meshes[i], &y = b.Meshes[i];
        EXPECT_TRUE(x.Mesh == y.Mesh && x.Submesh == y.Submesh && x.Blend == y.Blend &&
                    x.SortingOrder == y.SortingOrder && x.Distance == y.Distance &&
                    std::memcmp(&x.Instance, &y.Instance, sizeof x.Instance) == 0)
            << "mesh draw " << i;
    }
    EXPECT_TRUE(SameBytes(a.WorldAlpha, b.WorldAlpha));
    EXPECT_TRUE(SameBytes(a.WorldAdditive, b.WorldAdditive));
    EXPECT_TRUE(SameBytes(a.WorldOnTop, b.WorldOnTop));
    EXPECT_TRUE(SameBytes(a.ParticlesAlpha, b.ParticlesAlpha));
    EXPECT_TRUE(SameBytes(a.ParticlesAdditive, b.ParticlesAdditive));
    EXPECT_TRUE(SameBytes(a.Shadows, b.Shadows));
    EXPECT_TRUE(SameBytes(a.Canvas, b.Canvas));
}

// The colours of the flat world draws, one entry per run of equal colour.
std::vector<glm::vec4> ColourRuns(const std::vector<QuadVertex>& vertices)
{
    std::vector<glm::vec4> runs;
    for (const QuadVertex& v : vertices)
        if (runs.empty() || runs.back() != v.Color)
            runs.push_back(v.Color);
    return runs;
}
} // namespace

TEST_F(WorldLayoutTest, FlatThingsDrawFarToNearAndInSceneOrderAtOneDistance)
{
    ASSERT_TRUE(s_Atlas->HasFonts()) << "DejaVu Sans is needed (fonts-dejavu-core)";
    t.Load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Far Mesh", "position": [0, 0, 8], "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]},
      {"name": "Red", "components": [{"type": "SpriteRenderer", "color": [1, 0, 0, 1]}]},
      {"name": "Words", "components": [{"type": "TextLabel", "text": "ab", "color": [0, 1, 0, 1]}]},
      {"name": "Blue", "components": [{"type": "SpriteRenderer", "color": [0, 0, 1, 1]}]},
      {"name": "Near", "position": [0, 0, -5], "components": [{"type": "SpriteRenderer", "color": [1, 1, 0, 1]}]},
      {"name": "Far", "components": [{"type": "LineRenderer", "positions": [[-1, 0, 5], [1, 0, 5]],
          "materials": [{"color": [0, 1, 1, 1]}]}]},
      {"name": "Near Mesh", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
      {"name": "Sign", "components": [{"type": "Canvas", "renderMode": "WorldSpace", "enabled": false}],
       "children": [{"name": "Sign Words", "components": [{"type": "TextLabel", "text": "no"}]}]}]})");
    FrameData first = Layout();
    const std::vector<glm::vec4> expected = {
        {0, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // The line is farthest; the three at the origin keep their scene order; the label under the
    // (disabled) canvas is no world label.
    EXPECT_EQ(ColourRuns(first.WorldAlpha), expected);
    ASSERT_EQ(first.Meshes.size(), 2u);
    EXPECT_EQ(first.Meshes[0].Mesh, 1); // scene order, before batching sorts them
    EXPECT_EQ(first.Meshes[1].Mesh, 0);

    Reshow();
    ExpectSameFrame(first, Layout());
}

// Sprites and labels marked onTop leave the depth-tested lists for the last, untested one, still far to
// near among themselves; an additive one too (it must show over a wall as well, and blends by alpha there).
TEST_F(WorldLayoutTest, OnTopSpritesAndLabelsGoToTheirOwnListFarToNear)
{
    ASSERT_TRUE(s_Atlas->HasFonts()) << "DejaVu Sans is needed (fonts-dejavu-core)";
    t.Load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Plain", "components": [{"type": "SpriteRenderer", "color": [1, 0, 0, 1]}]},
      {"name": "Near Icon", "position": [0, 0, -4],
       "components": [{"type": "SpriteRenderer", "color": [0, 0, 1, 1], "onTop": true}]},
      {"name": "Far Text", "position": [0, 0, 4],
       "components": [{"type": "TextLabel", "text": "+2", "color": [0, 1, 0, 1], "onTop": true}]},
      {"name": "Glow", "position": [0, 0, 2], "components": [{"type": "SpriteRenderer", "color": [1, 1, 1, 1],
          "onTop": true, "materials": [{"shader": "Additive"}]}]}]})");
    FrameData frame = Layout();
    EXPECT_EQ(ColourRuns(frame.WorldAlpha), (std::vector<glm::vec4>{{1, 0, 0, 1}}));
    EXPECT_TRUE(frame.WorldAdditive.empty());
    EXPECT_EQ(ColourRuns(frame.WorldOnTop),
              (std::vector<glm::vec4>{{0, 1, 0, 1}, {1, 1, 1, 1}, {0, 0, 1, 1}}));
}

TEST_F(WorldLayoutTest, TheShippedLevelLaysOutTheSameWhateverOrderItsPartsWereShownIn)
{
    t.Get().Assets().LoadDirectory(std::filesystem::path(STARWRECK_ASSET_DIR) / "data");
    t.Get().LoadScene(std::filesystem::path(STARWRECK_ASSET_DIR) / "scenes" / "level.json");
    t.Get().SetScreenSize({540.0f, 960.0f});
    t.Frames(300); // the story panel is up by now
    FrameData first = Layout();
    EXPECT_GT(first.Meshes.size(), 10u);
    EXPECT_GT(first.Shadows.size(), 10u) << "the astronaut and the nodes stand on shadows";
    EXPECT_FALSE(first.Canvas.empty());

    Reshow();
    ExpectSameFrame(first, Layout());
}

// A shadow lies flat at its node's height plus the lift, grows with the node's scale, never goes past
// full opacity, and goes with its object; one that would be invisible is not drawn at all.
TEST_F(WorldLayoutTest, ContactShadowsLieUnderTheirNodesAndLeaveWithTheirObjects)
{
    t.Load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 10, -10], "components": [{"type": "Camera"}]},
      {"name": "Rock", "position": [2, 0.5, 3], "scale": [2, 1, 2],
       "components": [{"type": "ContactShadow", "radius": 0.75, "strength": 1.4, "lift": 0.1}]},
      {"name": "Hidden", "active": false, "components": [{"type": "ContactShadow"}]},
      {"name": "Faint", "components": [{"type": "ContactShadow", "strength": 0}]},
      {"name": "Dot", "components": [{"type": "ContactShadow", "radius": 0}]},
      {"name": "Feet", "position": [-1, 0, 0], "components": [{"type": "ContactShadow"}]}]})");
    FrameData frame = Layout();
    ASSERT_EQ(frame.Shadows.size(), 2u);
    EXPECT_EQ(frame.Shadows[0].PositionSize, glm::vec4(2.0f, 0.6f, 3.0f, 1.5f));
    EXPECT_FLOAT_EQ(frame.Shadows[0].Color.w, 1.0f);
    EXPECT_EQ(frame.Shadows[1].PositionSize, glm::vec4(-1.0f, 0.1f, 0.0f, 0.6f));
    EXPECT_FLOAT_EQ(frame.Shadows[1].Color.w, 0.5f);

    t.Object("Rock").SetActive(false);
    t.Object("Hidden").SetActive(true);
    frame = Layout();
    ASSERT_EQ(frame.Shadows.size(), 2u);
    EXPECT_EQ(glm::vec3(frame.Shadows[0].PositionSize), glm::vec3(0.0f, 0.1f, 0.0f)) << "scene order";
    EXPECT_EQ(glm::vec3(frame.Shadows[1].PositionSize), glm::vec3(-1.0f, 0.1f, 0.0f));
}
