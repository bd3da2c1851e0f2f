/*
 * Turns UTF-8 text into positioned glyph quads, using only the numbers in FontMetrics. LayoutText
 * decodes the bytes, splits them at newlines into paragraphs, wraps each into lines and walks a
 * pen along each line. Wrapping and alignment both measure with Width, which looks glyphs up
 * through the same Find as the drawing loop, so a measured line is as wide as the drawn one.
 */
#include "render/TextLayout.h"

// The pointer leads into Glyphs, so it must not be kept once the map is cleared or assigned anew.
const GlyphMetrics* FontMetrics::Find(char32_t codePoint) const
{
    if (auto it = Glyphs.find(codePoint); it != Glyphs.end())
        return &it->second;
    auto fallback = Glyphs.find(U'?');
    return fallback != Glyphs.end() ? &fallback->second : nullptr;
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the number of bytes that follow; a stray continuation byte
        // matches no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k)
        {
            unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = (next & 0xc0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 starts with 3, then 3 << 6 | 0x29 gives
            // U+00E9.
            cp = (cp << 6) | (next & 0x3f);
        }
        // A broken sequence shows one replacement and moves on by a byte, never reading past the end.
        out.push_back(ok ? cp : U'\uFFFD');
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

namespace
{
float Width(const FontMetrics& font, std::u32string_view text, float scale)
{
    float width = 0.0f;
    for (char32_t c : text)
        if (const GlyphMetrics* g = font.Find(c))
            width += g->Advance * scale;
    return width;
}

// Greedy wrapping at spaces; a word wider than the box keeps a line of its own rather than being cut.
void WrapInto(const FontMetrics& font, const std::u32string& paragraph, float scale, float boxWidth,
              std::vector<std::u32string>& lines)
{
    // A box of zero or less turns wrapping off. An empty paragraph also leaves here, as an empty
    // line, so blank lines keep their height.
    if (boxWidth <= 0.0f || Width(font, paragraph, scale) <= boxWidth)
    {
        lines.push_back(paragraph);
        return;
    }
    std::u32string line;
    size_t start = 0;
    while (start <= paragraph.size())
    {
        size_t end = paragraph.find(U' ', start);
        if (end == std::u32string::npos)
            end = paragraph.size();
        const std::u32string word = paragraph.substr(start, end - start);
        // Joining to an empty line adds no space, so a wrapped paragraph loses its leading spaces.
        const std::u32string candidate = line.empty() ? word : line + U' ' + word;
        if (!line.empty() && Width(font, candidate, scale) > boxWidth)
        {
            lines.push_back(line);
            line = word;
        }
        else
            line = candidate;
        start = end + 1;
    }
    lines.push_back(line);
}
} // namespace

std::vector<GlyphQuad> LayoutText(const FontMetrics& font, std::string_view text, float fontSize,
                                  TextAlignment alignment, float boxWidth)
{
    const float scale = fontSize / font.PixelSize;
    std::vector<std::u32string> paragraphs(1);
    for (char32_t c : DecodeUtf8(text))
        if (c == U'\n')
            paragraphs.emplace_back();
        else
            paragraphs.back().push_back(c);
    std::vector<std::u32string> lines;
    for (const std::u32string& paragraph : paragraphs)
        WrapInto(font, paragraph, scale, boxWidth, lines);

    const float lineHeight = font.LineHeight * scale;
    // Centre the block: the first baseline sits an ascent below the block's top.
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // With the default metrics at scale 1, one line gives 37.5 - 60 - 3.75 = -26.25: a quarter of
    // the spare line height goes above the ascent.
    float baseline = blockHeight * 0.5f - font.Ascent * scale - (lineHeight - font.Ascent * scale) * 0.25f;

    std::vector<GlyphQuad> quads;
    for (const std::u32string& line : lines)
    {
        const float width = Width(font, line, scale);
        // With no box, left-aligned text starts at the anchor and right-aligned text ends there.
        float pen = alignment == TextAlignment::Left    ? -boxWidth * 0.5f
                    : alignment == TextAlignment::Right ? boxWidth * 0.5f - width
                                                        : -width * 0.5f;
        for (char32_t c : line)
        {
            const GlyphMetrics* g = font.Find(c);
            if (!g)
                continue;
            // A glyph without an image, such as a space, adds no quad but still moves the pen.
            if (g->Size.x > 0.0f && g->Size.y > 0.0f)
            {
                glm::vec2 topLeft(pen + g->Offset.x * scale, baseline + g->Offset.y * scale);
                quads.push_back({{topLeft.x, topLeft.y - g->Size.y * scale},
                                 {topLeft.x + g->Size.x * scale, topLeft.y},
                                 g->Uv});
            }
            pen += g->Advance * scale;
        }
        baseline -= lineHeight;
    }
    return quads;
}
