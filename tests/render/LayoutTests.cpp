// The renderer's pure parts: letterboxing, batching, atlas packing, text layout, line strips.

#include "render/AtlasPacker.h"
#include "render/Batching.h"
#include "render/Letterbox.h"
#include "render/TextLayout.h"
#include "render/WorldLayout.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

TEST(LetterboxTest, FitsThePortraitFrameWithBarsOnTheLongSide)
{
    struct Case
    {
        int W, H;
        PixelRect Expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},                                 // exactly the game's shape
        {1080, 960, {270, 0, 540, 960}},                              // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},                              // tall: bars above and below
        {1081, 1921, {0, 0, 1081, 1922 - 1}}, {0, 960, {0, 0, 0, 0}}, // a window with no area draws nothing
    };
    for (const Case& c : cases)
    {
        PixelRect r = FitLetterbox(c.W, c.H);
        EXPECT_EQ(r.X, c.Expected.X) << c.W << "x" << c.H;
        EXPECT_EQ(r.Y, c.Expected.Y) << c.W << "x" << c.H;
        EXPECT_EQ(r.Width, c.Expected.Width) << c.W << "x" << c.H;
        EXPECT_LE(std::abs(r.Height - c.Expected.Height), 1) << c.W << "x" << c.H;
    }
}

TEST(LetterboxTest, WindowPointsMapToTheGameScreenWithTheOriginBottomLeftAndClampIntoIt)
{
    PixelRect view = FitLetterbox(1080, 960); // the game sits at x 270..810
    EXPECT_EQ(WindowToGameScreen({270, 960}, view, 960), glm::vec2(0, 0));
    EXPECT_EQ(WindowToGameScreen({810, 0}, view, 960), glm::vec2(540, 960));
    EXPECT_EQ(WindowToGameScreen({300, 900}, view, 960), glm::vec2(30, 60));
    EXPECT_EQ(WindowToGameScreen({10, 480}, view, 960), glm::vec2(0, 480)); // in the left bar
    EXPECT_FLOAT_EQ(CanvasScale(view), 0.5f);
}

TEST(BatchingTest, OpaqueDrawsOfOneMeshPartShareACallAndTransparentOnesGoFarToNear)
{
    auto item = [](int mesh, int part, BlendMode blend, float distance, int order = 0)
    {
        DrawItem d;
        d.Mesh = mesh;
        d.Submesh = part;
        d.Blend = blend;
        d.Distance = distance;
        d.SortingOrder = order;
        d.Instance.Params.y = distance; // to see where each one went
        return d;
    };
    std::vector<DrawItem> items = {item(2, 0, BlendMode::Opaque, 5),   item(1, 0, BlendMode::Alpha, 3),
                                   item(2, 1, BlendMode::Opaque, 6),   item(2, 0, BlendMode::Opaque, 7),
                                   item(1, 0, BlendMode::Alpha, 9),    item(3, 0, BlendMode::Alpha, 6),
                                   item(1, 0, BlendMode::Alpha, 1, -1)};
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> batches;
    BuildBatches(items, instances, batches);

    ASSERT_EQ(batches.size(), 5u);
    EXPECT_EQ(batches[0].Mesh, 2);
    EXPECT_EQ(batches[0].InstanceCount, 2u); // mesh 2 part 0 at 5 and 7, one call
    EXPECT_EQ(batches[1].Submesh, 1);
    // Transparent: sorting order first (-1), then far to near; neighbours of one mesh part merge (1 and
    // 9), the 3 stays apart because another mesh is drawn between.
    std::vector<float> order;
    for (size_t i = 3; i < instances.size(); ++i)
        order.push_back(instances[i].Params.y);
    EXPECT_EQ(order, (std::vector<float>{1, 9, 6, 3}));
    EXPECT_EQ(instances.size(), items.size());
}

// A map view drops what would be a dot on it: the size on screen counts, so a small mesh close by, a
// large one far off, and a small mesh scaled up stay.
TEST(BatchingTest, AMapViewLeavesOutDrawsSmallerThanADot)
{
    // A view 100 units tall through 90 degrees: one world unit across, ten units away, is 5 units.
    const std::vector<float> radius = {0.5f, 5.0f};
    struct Case
    {
        const char* What;
        int Mesh;
        float Scale, Distance;
        bool Kept;
    };
    const Case cases[] = {
        {"small, far", 0, 1.0f, 20.0f, false},   {"small, near", 0, 1.0f, 2.0f, true},
        {"large, far", 1, 1.0f, 20.0f, true},    {"small scaled up", 0, 4.0f, 20.0f, true},
        {"just the size", 0, 1.0f, 10.0f, true}, {"just under", 0, 1.0f, 10.5f, false},
        {"at the eye", 0, 1.0f, 0.0f, true},
    };
    std::vector<DrawItem> items;
    for (const Case& c : cases)
    {
        DrawItem d;
        d.Mesh = c.Mesh;
        d.Instance.Model =
            glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, c.Distance}), glm::vec3(c.Scale));
        items.push_back(d);
    }
    CullSmallDraws(items, radius, glm::vec3(0.0f), 90.0f, 100.0f, 5.0f);
    size_t next = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        const bool kept = next < items.size() && items[next].Instance.Model[3].z == c.Distance &&
                          items[next].Mesh == c.Mesh &&
                          glm::length(glm::vec3(items[next].Instance.Model[0])) == c.Scale;
        EXPECT_EQ(kept, c.Kept);
        next += kept ? 1 : 0;
    }
    EXPECT_EQ(next, items.size()) << "the draws kept keep their order";
}

TEST(AtlasPackerTest, PlacesRectanglesWithoutOverlapAndSaysWhenFull)
{
    AtlasPacker packer(64, 64, 2);
    auto a = packer.Pack(30, 20), b = packer.Pack(30, 20), c = packer.Pack(30, 10);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->y, b->y);             // same row
    EXPECT_GE(b->x, a->x + 30);        // side by side
    EXPECT_GE(c->y, a->y + 20);        // the next row
    EXPECT_FALSE(packer.Pack(70, 5));  // wider than the atlas
    EXPECT_FALSE(packer.Pack(30, 45)); // no height left
}

namespace
{
FontMetrics FixedFont()
{
    FontMetrics f;
    f.PixelSize = 10.0f;
    f.LineHeight = 12.0f;
    f.Ascent = 8.0f;
    for (char32_t c : std::u32string(U"+0123456789?ab"))
        f.Glyphs[c] = GlyphMetrics{{6, 8}, {1, 8}, 8.0f, {0, 0, 1, 1}};
    f.Glyphs[U' '] = GlyphMetrics{{0, 0}, {0, 0}, 4.0f, {}};
    return f;
}
} // namespace

TEST(TextLayoutTest, AlignsLinesInTheirBoxAndScalesWithTheFontSize)
{
    FontMetrics font = FixedFont();
    auto centred = LayoutText(font, "+12", 20.0f, TextAlignment::Center); // twice the rendered size
    ASSERT_EQ(centred.size(), 3u);
    EXPECT_FLOAT_EQ(centred[0].Min.x, -24.0f + 2.0f); // 3 x 16 wide, centred; bearing 1 x 2
    EXPECT_FLOAT_EQ(centred[2].Max.x, 24.0f - 16.0f + 2.0f + 12.0f);
    auto left = LayoutText(font, "ab", 10.0f, TextAlignment::Left, 100.0f);
    EXPECT_FLOAT_EQ(left[0].Min.x, -50.0f + 1.0f);
    auto right = LayoutText(font, "ab", 10.0f, TextAlignment::Right, 100.0f);
    EXPECT_FLOAT_EQ(right[1].Max.x, 50.0f - 8.0f + 1.0f + 6.0f);
    // Two lines stack downwards, one line height apart, around the anchor.
    auto lines = LayoutText(font, "a\nb", 10.0f, TextAlignment::Center);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].Min.y - lines[1].Min.y, 12.0f);
    EXPECT_NEAR((lines[0].Max.y + lines[1].Min.y) * 0.5f, 0.0f, 3.0f);
}

TEST(TextLayoutTest, LinesWiderThanTheBoxWrapAtSpaces)
{
    FontMetrics font = FixedFont(); // letters 8 wide, a space 4, at size 10
    const auto Lines = [&](const char* text, float box)
    {
        std::vector<float> baselines;
        for (const GlyphQuad& q : LayoutText(font, text, 10.0f, TextAlignment::Left, box))
            if (baselines.empty() || q.Max.y != baselines.back())
                baselines.push_back(q.Max.y);
        return baselines.size();
    };
    const struct
    {
        const char* Text;
        float Box;
        size_t Lines;
    } cases[] = {
        {"ab ab ab", 0.0f, 1},                             // no box: never wraps
        {"ab ab ab", 100.0f, 1},                           // fits (56 wide)
        {"ab ab ab", 40.0f, 2},                            // "ab ab" is 36 wide, the third word goes below
        {"ab ab ab", 20.0f, 3},  {"aaaaaaaa b", 20.0f, 2}, // a word wider than the box keeps its own line
        {"ab\nab ab", 40.0f, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.Text, c.Box), c.Lines) << c.Text << " in " << c.Box;
}

TEST(TextLayoutTest, DecodesUtf8AndShowsUnknownOrBrokenCharactersAsAReplacement)
{
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x80\x99"), std::u32string(U"a\u00E9\u2019"));
    EXPECT_EQ(DecodeUtf8("\xE2\x80"), std::u32string(U"\uFFFD\uFFFD")); // cut short: never read past the end
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              std::u32string(U"\uFFFDb"));
    FontMetrics font = FixedFont();
    EXPECT_EQ(LayoutText(font, "a\xE2\x98\x83", 10.0f, TextAlignment::Left).size(),
              2u); // the snowman shows as '?'
}

TEST(StripTest, ALineBecomesAStripAcrossTheViewOfItsWidth)
{
    std::vector<glm::vec3> strip = StripVertices({{0, 0, 0}, {10, 0, 0}}, 0.2f, 0.4f, {5, 10, 0});
    ASSERT_EQ(strip.size(), 4u);
    // Seen from above, the strip spreads along z, the width growing from start to end.
    EXPECT_NEAR(glm::distance(strip[0], strip[1]), 0.2f, 1e-5f);
    EXPECT_NEAR(glm::distance(strip[2], strip[3]), 0.4f, 1e-5f);
    EXPECT_NEAR(std::abs(strip[0].z), 0.1f, 1e-5f);
    EXPECT_NEAR(strip[0].y, 0.0f, 1e-5f);
    // Looking straight down the line still gives a strip, not a collapse.
    std::vector<glm::vec3> endOn = StripVertices({{0, 0, 0}, {0, 0, 5}}, 1.0f, 1.0f, {0, 0, -10});
    EXPECT_NEAR(glm::distance(endOn[0], endOn[1]), 1.0f, 1e-5f);
}
