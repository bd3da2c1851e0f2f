#pragma once
// One texture for everything flat: the built-in sprites and the glyphs of DejaVu Sans (regular and
// bold), so the whole canvas and every world label and sprite can share one draw call.

#include "render/AtlasPacker.h"
#include "render/TextLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TextureAtlas
{
  public:
    static constexpr int WIDTH = 1024;
    static constexpr int HEIGHT = 1024;
    static constexpr int SPRITE_SIZE = 64;
    static constexpr int FONT_PIXELS = 48;

    // Draws every built-in sprite; fonts come separately (they need SDL_ttf).
    TextureAtlas();

    // The sprites and DejaVu Sans from wherever it is installed; needs no GL (safe on a worker thread
    // while nothing else uses SDL_ttf).
    static std::unique_ptr<TextureAtlas> CreateWithFonts();

    // Renders the glyphs of both fonts with SDL_ttf; false (and a logged error) when a font is missing,
    // in which case labels are simply not drawn.
    bool LoadFonts(const std::string& regularPath, const std::string& boldPath);
    // Where DejaVu Sans is on this machine ($STARWRECK_FONT_DIR first); empty when nowhere.
    static std::string FindFont(const char* fileName);

    // The fonts' metrics and glyph images, for a build without a font library (the browser's), and
    // loading them back: the glyphs are placed after the sprites as LoadFonts places them. False, with
    // what is wrong in `error`, for a file that is not such a bake (the atlas then has no fonts).
    std::vector<uint8_t> BakedGlyphs() const;
    bool LoadBakedGlyphs(const std::vector<uint8_t>& data, std::string& error);

    // u0, v0 (top-left), u1, v1 of a sprite; the plain white square for an unknown name.
    glm::vec4 SpriteUv(const std::string& name) const;
    glm::vec4 WhiteUv() const { return SpriteUv("White"); }
    const FontMetrics& Font(bool bold) const { return bold ? m_Bold : m_Regular; }
    bool HasFonts() const { return !m_Regular.Glyphs.empty(); }
    const std::vector<uint8_t>& Pixels() const { return m_Pixels; }
    // Frees the pixels once the GPU has its copy (4 MB the window need not keep twice); the places of
    // sprites and glyphs stay. Pixels() is empty afterwards.
    void ReleasePixels() { std::vector<uint8_t>().swap(m_Pixels); }

  private:
    bool Place(int w, int h, const uint8_t* rgba, glm::vec4& uv);
    bool LoadFont(const std::string& path, FontMetrics& out, bool wide);

    std::vector<uint8_t> m_Pixels;
    std::unordered_map<std::string, glm::vec4> m_Sprites;
    FontMetrics m_Regular;
    FontMetrics m_Bold;
    AtlasPacker m_Packer{WIDTH, HEIGHT, 2};
};
