// The text size setting scales every label as it is laid out, on the canvas and in the world, without
// touching the sizes authored on the labels.

#include "support/TestEngine.h"

#include "platform/core/PlatformTypes.h"
#include "platform/render/TextLabel.h"
#include "render/TextureAtlas.h"
#include "render/UiLayout.h"

#include <gtest/gtest.h>

namespace
{
// Spans all the quads together, from the lowest vertex to the highest, so it equals the text's
// height only while a single line is laid out. An empty list gives -2e9, and two of those have a
// ratio of 1, which fails the 1.25 check below.
float GlyphHeight(const std::vector<QuadVertex>& v)
{
    float lo = 1e9f, hi = -1e9f;
    for (const QuadVertex& q : v)
    {
        lo = std::min(lo, q.Position.y);
        hi = std::max(hi, q.Position.y);
    }
    return hi - lo;
}

TEST(TextScaleTest, TheEngineTextScaleEnlargesCanvasLabelsAndLeavesTheAuthoredSize)
{
    RegisterPlatformTypes();
    std::unique_ptr<TextureAtlas> atlas = TextureAtlas::CreateWithFonts();
    ASSERT_TRUE(atlas->HasFonts()) << "DejaVu Sans is needed (fonts-dejavu-core)";
    TestEngine t;
    // The box is far wider than two letters at size 75, so enlarging the text cannot wrap it and
    // distort the measured height.
    t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Word", "components": [{"type": "RectTransform", "sizeDelta": [800, 200]},
          {"type": "TextLabel", "text": "Hg", "fontSize": 60}]}]}]})");
    // Rebuilds the quads on each call, so a later call picks up the new scale.
    auto layout = [&]
    {
        std::vector<QuadVertex> out;
        BuildCanvasQuads(t.GetScene(), *atlas, out);
        return out;
    };
    const float normal = GlyphHeight(layout());
    t.Get().SetTextScale(1.25f);
    EXPECT_NEAR(GlyphHeight(layout()) / normal, 1.25f, 0.03f);
    const TextLabel& label = t.Component<TextLabel>("Word");
    EXPECT_EQ(label.FontSize(), 60.0f);
    EXPECT_EQ(label.DrawnFontSize(), 75.0f);
    // No layout runs before the next check, so the drawn size must follow the engine's scale by
    // itself.
    t.Get().SetTextScale(0.0f);
    EXPECT_EQ(label.DrawnFontSize(), 60.0f) << "a scale that is not positive is read as none";
}
} // namespace
