// The browser build draws text from glyphs baked by the desktop's font library: loaded back into a fresh
// atlas they give the same metrics and the same glyph images; a damaged bake is refused and leaves the
// atlas without fonts.

#include "render/TextureAtlas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The alpha of a glyph's image, read out of an atlas by its texture rectangle.
std::vector<uint8_t> GlyphAlpha(const TextureAtlas& atlas, const GlyphMetrics& g)
{
    std::vector<uint8_t> alpha;
    const int x0 = static_cast<int>(std::lround(g.Uv.x * TextureAtlas::WIDTH));
    const int y0 = static_cast<int>(std::lround(g.Uv.y * TextureAtlas::HEIGHT));
    for (int y = 0; y < static_cast<int>(g.Size.y); ++y)
        for (int x = 0; x < static_cast<int>(g.Size.x); ++x)
            alpha.push_back(
                atlas.Pixels()[static_cast<size_t>(((y0 + y) * TextureAtlas::WIDTH + x0 + x) * 4 + 3)]);
    return alpha;
}

TEST(BakedGlyphsTest, LoadedBackTheyMatchTheFontLibrarysGlyphs)
{
    std::unique_ptr<TextureAtlas> original = TextureAtlas::CreateWithFonts();
    ASSERT_TRUE(original->HasFonts()) << "DejaVu Sans is needed (fonts-dejavu-core)";
    TextureAtlas baked;
    std::string error;
    ASSERT_TRUE(baked.LoadBakedGlyphs(original->BakedGlyphs(), error)) << error;
    for (bool bold : {false, true})
    {
        const FontMetrics& want = original->Font(bold);
        const FontMetrics& got = baked.Font(bold);
        EXPECT_EQ(got.PixelSize, want.PixelSize);
        EXPECT_EQ(got.LineHeight, want.LineHeight);
        EXPECT_EQ(got.Ascent, want.Ascent);
        ASSERT_EQ(got.Glyphs.size(), want.Glyphs.size());
        for (const auto& [cp, g] : want.Glyphs)
        {
            const GlyphMetrics& h = got.Glyphs.at(cp);
            EXPECT_EQ(h.Advance, g.Advance) << static_cast<uint32_t>(cp);
            EXPECT_EQ(h.Offset, g.Offset) << static_cast<uint32_t>(cp);
            EXPECT_EQ(h.Size, g.Size) << static_cast<uint32_t>(cp);
            EXPECT_EQ(GlyphAlpha(baked, h), GlyphAlpha(*original, g)) << static_cast<uint32_t>(cp);
        }
    }
    // The sprites are drawn alike in both.
    EXPECT_EQ(baked.SpriteUv("White"), original->SpriteUv("White"));
}

TEST(BakedGlyphsTest, ADamagedBakeIsRefusedAndLeavesNoFonts)
{
    std::unique_ptr<TextureAtlas> original = TextureAtlas::CreateWithFonts();
    ASSERT_TRUE(original->HasFonts()) << "DejaVu Sans is needed (fonts-dejavu-core)";
    const std::vector<uint8_t> good = original->BakedGlyphs();
    std::vector<uint8_t> foreign = good;
    foreign[0] = 'X';
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"not a bake", foreign},
        {"cut in a font's header", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"cut in the glyphs",
         std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"cut by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"with bytes after the end", longer},
    };
    for (const auto& [name, data] : cases)
    {
        TextureAtlas atlas;
        std::string error;
        EXPECT_FALSE(atlas.LoadBakedGlyphs(data, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_FALSE(atlas.HasFonts()) << name;
    }
}
} // namespace
