#pragma once
// Laying out a label's text from glyph metrics: UTF-8 decoding, lines, alignment. Pure, so the same
// layout serves world labels and the canvas and can be tested without a font.

#include "platform/render/TextLabel.h"

#include <glm/glm.hpp>

#include <string_view>
#include <unordered_map>
#include <vector>

struct GlyphMetrics
{
    glm::vec2 Size{0.0f};   // pixels of the glyph's image
    glm::vec2 Offset{0.0f}; // from the pen on the baseline to the image's top-left, x right, y up
    float Advance = 0.0f;   // pixels to the next pen position
    glm::vec4 Uv{0.0f};     // atlas rectangle: u0, v0 (top-left), u1, v1
};

struct FontMetrics
{
    float PixelSize = 64.0f;  // the size the glyphs were rendered at
    float LineHeight = 75.0f; // pixels from one baseline to the next
    float Ascent = 60.0f;
    std::unordered_map<char32_t, GlyphMetrics> Glyphs;

    // The glyph for a code point: '?' for one the font lacks, null if even that is missing.
    const GlyphMetrics* Find(char32_t codePoint) const;
};

struct GlyphQuad
{
    glm::vec2 Min; // text space: font-size units, y up, origin at the label's anchor
    glm::vec2 Max;
    glm::vec4 Uv;
};

std::u32string DecodeUtf8(std::string_view text);

// The quads of `text` at `fontSize`: lines stack downwards and are centred on the anchor vertically;
// each line is aligned left, centre or right within `boxWidth` (centred on the anchor). With a box,
// lines wider than it wrap at spaces.
std::vector<GlyphQuad> LayoutText(const FontMetrics& font, std::string_view text, float fontSize,
                                  TextAlignment alignment, float boxWidth = 0.0f);
