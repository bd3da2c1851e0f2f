/*
 * Rasterises named sprites on the CPU into RGBA bytes. DrawSprite looks a name up in a table of
 * inside/outside tests, samples the test on a grid within each pixel and passes the covered
 * fraction to Fill, which stores it as alpha over one flat colour. SoftDot bypasses the table and
 * supplies a smooth falloff instead. The shape and colour tables are built on first use and only
 * read afterwards.
 */
#include "render/SpriteImages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace
{
using Shape = std::function<bool(float x, float y)>; // x, y in -1..1, y up

bool Disc(float x, float y, float r)
{
    return x * x + y * y <= r * r;
}

bool Polygon(float x, float y, int sides, float r, float turn = 0.0f)
{
    // Inside a regular polygon: the distance along every edge normal stays within the apothem.
    float apothem = r * std::cos(3.14159265f / static_cast<float>(sides));
    for (int i = 0; i < sides; ++i)
    {
        // The half step aims at the middle of an edge, so with turn 0 a corner lies on the +x
        // axis.
        float a = turn + 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        if (x * std::cos(a) + y * std::sin(a) > apothem)
            return false;
    }
    return true;
}

bool Diamond(float x, float y, float w, float h)
{
    return std::abs(x) / w + std::abs(y) / h <= 1.0f;
}

const std::map<std::string, Shape>& Shapes()
{
    static const std::map<std::string, Shape> shapes = {
        {"White", [](float, float) { return true; }},
        {"Circle", [](float x, float y) { return Disc(x, y, 0.95f); }},
        {"Ring", [](float x, float y) { return Disc(x, y, 0.95f) && !Disc(x, y, 0.72f); }},
        {"RoundedRect",
         [](float x, float y)
         {
             // Folds the four corners into one and measures the distance to an inner square of
             // half-width 0.65. Point (0.9, 0) gives 0.0625, within 0.09, but (0.9, 0.9) gives
             // 0.125 and is cut off by the rounding.
             float qx = std::max(std::abs(x) - 0.65f, 0.0f), qy = std::max(std::abs(y) - 0.65f, 0.0f);
             return qx * qx + qy * qy <= 0.3f * 0.3f;
         }},
        {"Arrow",
         [](float x, float y) {
             // The head narrows from half-width 0.9 at y = 0 to nothing at y = 1; the shaft hangs
             // below it.
             return (y > 0.0f && std::abs(x) < 0.9f - y * 0.9f) ||
                    (y <= 0.0f && y > -0.85f && std::abs(x) < 0.32f);
         }},
        {"Oxygen", [](float x, float y)
         { return (Disc(x, y, 0.9f) && !Disc(x, y, 0.7f)) || Disc(x + 0.25f, y - 0.25f, 0.2f); }},
        {"Shuttle", [](float x, float y)
         { return Diamond(x, y * 0.8f, 0.45f, 0.85f) || (y < -0.1f && Diamond(x, y + 0.5f, 0.9f, 0.3f)); }},
        {"Ship", [](float x, float y)
         { return (std::abs(x) < 0.3f && std::abs(y) < 0.85f) || Diamond(x, y + 0.2f, 0.95f, 0.35f); }},
        {"Icon_IRON", [](float x, float y) { return Polygon(x, y, 4, 0.95f, 0.2f); }},
        {"Icon_NICKEL", [](float x, float y) { return Disc(x, y * 1.15f, 0.85f); }},
        {"Icon_GOLD", [](float x, float y) { return Diamond(x, y, 0.8f, 0.95f); }},
        {"Icon_PLATINUM", [](float x, float y) { return Polygon(x, y, 6, 0.92f); }},
        {"Icon_TIME_CRYSTAL", [](float x, float y) { return Diamond(x, y, 0.38f, 0.97f); }},
        {"Icon_QUANTUORIUM",
         [](float x, float y) { return (Disc(x, y, 0.95f) && !Disc(x, y, 0.7f)) || Disc(x, y, 0.35f); }},
        {"Icon_INFINITYUM",
         [](float x, float y) { return Diamond(x, y, 0.3f, 0.97f) || Diamond(x, y, 0.97f, 0.3f); }},
    };
    return shapes;
}

glm::vec4 SpriteTint(std::string_view name)
{
    // substr shortens the count for names under five characters, so these simply fail the
    // comparison.
    if (name.substr(0, 5) == "Icon_")
        return ResourceKindColor(name.substr(5));
    return glm::vec4(1.0f);
}

std::vector<uint8_t> Fill(int size, const std::function<float(float, float)>& coverage, glm::vec4 tint)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4));
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px)
        {
            float a = coverage(static_cast<float>(px), static_cast<float>(py));
            uint8_t* p = &pixels[static_cast<size_t>((py * size + px) * 4)];
            // Colour is written even where alpha is 0 and is not multiplied by it. Only alpha gets
            // clamped, so tint channels must already lie in 0..1; tint.a is ignored.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::lround(255.0f * tint[c]));
            p[3] = static_cast<uint8_t>(std::lround(255.0f * std::clamp(a, 0.0f, 1.0f)));
        }
    return pixels;
}
} // namespace

glm::vec4 ResourceKindColor(std::string_view kind)
{
    // std::less<> lets find take the string_view directly, without building a std::string.
    static const std::map<std::string, glm::vec4, std::less<>> colors = {
        {"IRON", {0.72f, 0.38f, 0.24f, 1}},       {"NICKEL", {0.55f, 0.75f, 0.55f, 1}},
        {"GOLD", {1.0f, 0.78f, 0.15f, 1}},        {"PLATINUM", {0.82f, 0.86f, 0.95f, 1}},
        {"TIME_CRYSTAL", {0.3f, 0.85f, 1.0f, 1}}, {"QUANTUORIUM", {0.35f, 1.0f, 0.45f, 1}},
        {"INFINITYUM", {0.95f, 0.3f, 0.95f, 1}}};
    auto it = colors.find(kind);
    return it != colors.end() ? it->second : glm::vec4(1.0f);
}

std::vector<uint8_t> DrawSprite(std::string_view name, int size)
{
    const float scale = 2.0f / static_cast<float>(size);
    if (name == "SoftDot")
        return Fill(
            size,
            [&](float px, float py)
            {
                // Samples the pixel centre. The dot is symmetric, so y needs no flip here.
                float x = (px + 0.5f) * scale - 1.0f, y = (py + 0.5f) * scale - 1.0f;
                return std::exp(-4.0f * (x * x + y * y)) * (x * x + y * y < 1.0f ? 1.0f : 0.0f);
            },
            glm::vec4(1.0f));
    auto it = Shapes().find(std::string(name));
    // The fallback uses at(), which throws if "White" is ever removed from the table.
    const Shape shape = it != Shapes().end() ? it->second : Shapes().at("White");
    // 4 x 4 samples per pixel: smooth edges without a distance field per shape.
    return Fill(
        size,
        [&](float px, float py)
        {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                {
                    float x = (px + (static_cast<float>(sx) + 0.5f) / 4.0f) * scale - 1.0f;
                    // Rows run downwards while shapes have y up, hence the flip. At size 2 the top
                    // row samples y from 0.875 down to 0.125.
                    float y = 1.0f - (py + (static_cast<float>(sy) + 0.5f) / 4.0f) * scale;
                    inside += shape(x, y) ? 1 : 0;
                }
            // Eight hits out of sixteen give 0.5, which Fill rounds to alpha 128.
            return static_cast<float>(inside) / 16.0f;
        },
        SpriteTint(name));
}
