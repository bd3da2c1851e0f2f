/*
 * Packs sprites and glyphs into one RGBA pixel buffer and hands out the texture coordinates of
 * each. The constructor draws and places the built-in sprites, so they take their space before
 * glyphs are loaded. Sprites and loaded glyphs both go through Place, which finds a spot, copies
 * the pixels and works out the rectangle. BakedGlyphs writes both fonts' metrics and alpha to a
 * byte stream, and LoadBakedGlyphs reads that stream back in the same field order, so the two must
 * change together.
 */
#include "render/TextureAtlas.h"

#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "render/SpriteImages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

TextureAtlas::TextureAtlas() : m_Pixels(static_cast<size_t>(WIDTH * HEIGHT * 4), 0)
{
    for (const std::string& name : Sprite::BuiltInNames())
    {
        std::vector<uint8_t> image = DrawSprite(name, SPRITE_SIZE);
        glm::vec4 uv;
        if (Place(SPRITE_SIZE, SPRITE_SIZE, image.data(), uv))
        {
            // Sample inside the border so neighbours never bleed in under linear filtering.
            glm::vec2 inset(1.0f / WIDTH, 1.0f / HEIGHT);
            // Moves each edge in by one texel: a 64 pixel image at x 0 would be sampled from 1 to
            // 63.
            m_Sprites[name] = uv + glm::vec4(inset, -inset);
        }
    }
}

// Returns false and leaves uv as it was when the packer finds no room. The rectangle covers the
// full image, without the inset that sprites get afterwards.
bool TextureAtlas::Place(int w, int h, const uint8_t* rgba, glm::vec4& uv)
{
    std::optional<glm::ivec2> at = m_Packer.Pack(w, h);
    if (!at)
        return false;
    // Rows are copied one at a time because the atlas row is WIDTH pixels long, not w. For w = 2,
    // row 1 is source bytes 8 to 15.
    for (int y = 0; y < h; ++y)
        std::copy(rgba + y * w * 4, rgba + (y + 1) * w * 4,
                  m_Pixels.begin() + static_cast<std::ptrdiff_t>(((at->y + y) * WIDTH + at->x) * 4));
    uv = {static_cast<float>(at->x) / WIDTH, static_cast<float>(at->y) / HEIGHT,
          static_cast<float>(at->x + w) / WIDTH, static_cast<float>(at->y + h) / HEIGHT};
    return true;
}

// A name that is unknown or did not fit falls back to the white sprite, or to an empty rectangle
// if that is absent too.
glm::vec4 TextureAtlas::SpriteUv(const std::string& name) const
{
    auto it = m_Sprites.find(name);
    if (it != m_Sprites.end())
        return it->second;
    auto white = m_Sprites.find("White");
    return white != m_Sprites.end() ? white->second : glm::vec4(0.0f);
}

namespace
{
constexpr char BAKED_MAGIC[8] = {'S', 'W', 'G', 'L', 'Y', 'P', 'H', '1'};

// Appends the value's raw bytes in the machine's own byte order, so T must be trivially copyable
// and its width is part of the file format.
template <class T> void Put(std::vector<uint8_t>& out, T value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

// Reads the baked glyph file front to back; every read past its end fails.
class BakedReader
{
  public:
    explicit BakedReader(const std::vector<uint8_t>& data) : m_Data(data) {}
    template <class T> bool Get(T& value)
    {
        // m_At never passes the size, so the subtraction cannot wrap, whereas adding a large
        // length to m_At could.
        if (m_Data.size() - m_At < sizeof(T))
            return false;
        std::memcpy(&value, m_Data.data() + m_At, sizeof(T));
        m_At += sizeof(T);
        return true;
    }
    const uint8_t* Take(size_t bytes)
    {
        if (m_Data.size() - m_At < bytes)
            return nullptr;
        const uint8_t* at = m_Data.data() + m_At;
        m_At += bytes;
        return at;
    }
    bool AtEnd() const { return m_At == m_Data.size(); }

  private:
    // Held by reference, and Take returns pointers into it, so the data must outlive both.
    const std::vector<uint8_t>& m_Data;
    size_t m_At = 0;
};
} // namespace

std::vector<uint8_t> TextureAtlas::BakedGlyphs() const
{
    std::vector<uint8_t> out(std::begin(BAKED_MAGIC), std::end(BAKED_MAGIC));
    for (const FontMetrics* font : {&m_Regular, &m_Bold})
    {
        Put(out, font->PixelSize);
        Put(out, font->LineHeight);
        Put(out, font->Ascent);
        std::vector<char32_t> points;
        for (const auto& [cp, glyph] : font->Glyphs)
            points.push_back(cp);
        std::sort(points.begin(), points.end()); // the same file from the same fonts
        Put(out, static_cast<uint32_t>(points.size()));
        for (char32_t cp : points)
        {
            const GlyphMetrics& g = font->Glyphs.at(cp);
            const int w = static_cast<int>(g.Size.x), h = static_cast<int>(g.Size.y);
            Put(out, static_cast<uint32_t>(cp));
            Put(out, g.Advance);
            Put(out, g.Offset.x);
            Put(out, g.Offset.y);
            Put(out, static_cast<uint16_t>(w));
            Put(out, static_cast<uint16_t>(h));
            // The stored coordinates are pixel positions divided by the atlas size. Rounding
            // undoes that, where a cast would turn 2.9999 into 2.
            const int x0 = static_cast<int>(std::lround(g.Uv.x * WIDTH));
            const int y0 = static_cast<int>(std::lround(g.Uv.y * HEIGHT));
            // Only alpha is written, one byte per pixel; the loader fills the colour with white.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    out.push_back(m_Pixels[static_cast<size_t>(((y0 + y) * WIDTH + x0 + x) * 4 + 3)]);
        }
    }
    return out;
}

bool TextureAtlas::LoadBakedGlyphs(const std::vector<uint8_t>& data, std::string& error)
{
    BakedReader in(data);
    char magic[sizeof(BAKED_MAGIC)];
    for (char& c : magic)
        if (!in.Get(c))
            break;
    // The size is tested first, so a short file never gets its partly filled magic compared.
    if (data.size() < sizeof(BAKED_MAGIC) || std::memcmp(magic, BAKED_MAGIC, sizeof(BAKED_MAGIC)) != 0)
    {
        error = "not a baked glyph file";
        return false;
    }
    // Filled locally and moved into the members only at the end, so a failed load leaves the
    // current fonts as they were.
    FontMetrics fonts[2];
    for (FontMetrics& font : fonts)
    {
        uint32_t count = 0;
        if (!in.Get(font.PixelSize) || !in.Get(font.LineHeight) || !in.Get(font.Ascent) || !in.Get(count))
        {
            error = "cut short in a font's header";
            return false;
        }
        std::vector<uint8_t> rgba;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t cp = 0;
            uint16_t w = 0, h = 0;
            GlyphMetrics g;
            if (!in.Get(cp) || !in.Get(g.Advance) || !in.Get(g.Offset.x) || !in.Get(g.Offset.y) ||
                !in.Get(w) || !in.Get(h))
            {
                error = "cut short in a glyph";
                return false;
            }
            // Widened before multiplying, since two 16-bit sizes can overflow an int. A glyph
            // without pixels takes zero bytes and still gets a non-null pointer.
            const uint8_t* alpha = in.Take(static_cast<size_t>(w) * h);
            if (!alpha)
            {
                error = "cut short in a glyph's pixels";
                return false;
            }
            if (w > 0 && h > 0)
            {
                rgba.assign(static_cast<size_t>(w) * h * 4, 255);
                for (size_t p = 0; p < static_cast<size_t>(w) * h; ++p)
                    rgba[p * 4 + 3] = alpha[p];
                // If the atlas is full the glyph keeps its advance with a zero size, and loading
                // goes on.
                if (Place(w, h, rgba.data(), g.Uv))
                    g.Size = {static_cast<float>(w), static_cast<float>(h)};
            }
            font.Glyphs[static_cast<char32_t>(cp)] = g;
        }
    }
    if (!in.AtEnd())
    {
        error = "has bytes after its last glyph";
        return false;
    }
    m_Regular = std::move(fonts[0]);
    m_Bold = std::move(fonts[1]);
    return true;
}
