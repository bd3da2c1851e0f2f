/*
 * Finds the two font files, renders their characters with SDL_ttf and packs the visible glyph
 * images into the shared atlas. CreateWithFonts is the whole route: the constructor draws the
 * sprites, FindFont picks the paths, and LoadFonts starts the library and runs LoadFont once per
 * face. LoadFont trims a rendered glyph to its visible pixels, hands them to Place and records the
 * metrics for text layout. The regular face goes first, because the bold one may fall back to a
 * copy of its metrics.
 */
#include "render/TextureAtlas.h"

#include "platform/core/Log.h"

#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

// The glyphs from the installed fonts through SDL_ttf (the window build, and the tool that bakes them for
// the browser build, which has neither).
namespace
{
// Beyond ASCII: Latin-1 and the typographic marks a story text is likely to use.
std::vector<char32_t> GlyphSet(bool wide)
{
    // The wide set has 95 ASCII characters, 96 from Latin-1 and 9 marks, 200 in all; the narrow
    // one leaves out Latin-1 and has 104. Codes 127 to 159 are control characters with nothing to
    // draw.
    std::vector<char32_t> set;
    for (char32_t c = 32; c < 127; ++c)
        set.push_back(c);
    if (wide)
        for (char32_t c = 160; c < 256; ++c)
            set.push_back(c);
    for (char32_t c :
         {U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2013', U'\u2014', U'\u2026', U'\u2022', U'\uFFFD'})
        set.push_back(c);
    return set;
}

// The tight box of a glyph image's visible pixels, so the atlas holds no empty margins.
struct Box
{
    int X0, Y0, X1, Y1;
};

Box VisibleBox(const std::vector<uint8_t>& alpha, int w, int h)
{
    // Starts inside out, so an image without a visible pixel keeps X1 <= X0 and the caller can
    // tell it is blank. The far edges are exclusive: a lone pixel at (3, 5) gives {3, 5, 4, 6},
    // one wide and one high.
    Box b{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha[static_cast<size_t>(y * w + x)] > 0)
                b = {std::min(b.X0, x), std::min(b.Y0, y), std::max(b.X1, x + 1), std::max(b.Y1, y + 1)};
    return b;
}
} // namespace

std::unique_ptr<TextureAtlas> TextureAtlas::CreateWithFonts()
{
    auto atlas = std::make_unique<TextureAtlas>();
    // The result is not checked: without fonts the atlas still serves its sprites, and HasFonts()
    // tells the text code to draw nothing.
    atlas->LoadFonts(FindFont("DejaVuSans.ttf"), FindFont("DejaVuSans-Bold.ttf"));
    return atlas;
}

std::string TextureAtlas::FindFont(const char* fileName)
{
    std::vector<std::filesystem::path> folders;
    if (const char* dir = std::getenv("STARWRECK_FONT_DIR"))
        folders.emplace_back(dir);
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    folders.emplace_back("/usr/share/fonts/TTF");
    folders.emplace_back("/usr/share/fonts/dejavu");
    for (const auto& folder : folders)
    {
        // The error_code overload keeps an unreadable folder from throwing; it simply counts as
        // not having the file.
        std::error_code error;
        if (std::filesystem::exists(folder / fileName, error))
            return (folder / fileName).string();
    }
    return "";
}

bool TextureAtlas::LoadFonts(const std::string& regularPath, const std::string& boldPath)
{
    if (!TTF_WasInit() && TTF_Init() != 0)
    {
        Log::Error("Cannot start the font library: {}", TTF_GetError());
        return false;
    }
    bool ok = LoadFont(regularPath, m_Regular, true);
    // The copied metrics point at the regular glyphs' places in the atlas, so the fallback takes
    // no extra room.
    if (!LoadFont(boldPath, m_Bold, false))
        m_Bold = m_Regular; // bold labels fall back to the regular face
    return ok;
}

bool TextureAtlas::LoadFont(const std::string& path, FontMetrics& out, bool wide)
{
    std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font(TTF_OpenFont(path.c_str(), FONT_PIXELS),
                                                        TTF_CloseFont);
    if (!font)
    {
        Log::Error("Cannot open the font '{}' ({}); labels will not be drawn. Install fonts-dejavu-core "
                   "or set STARWRECK_FONT_DIR.",
                   path, TTF_GetError());
        return false;
    }
    out = FontMetrics{};
    out.PixelSize = static_cast<float>(FONT_PIXELS);
    out.LineHeight = static_cast<float>(TTF_FontLineSkip(font.get()));
    out.Ascent = static_cast<float>(TTF_FontAscent(font.get()));
    const SDL_Color white{255, 255, 255, 255};
    for (char32_t cp : GlyphSet(wide))
    {
        int minx, maxx, miny, maxy, advance;
        if (!TTF_GlyphIsProvided32(font.get(), cp) ||
            TTF_GlyphMetrics32(font.get(), cp, &minx, &maxx, &miny, &maxy, &advance) != 0)
            continue;
        GlyphMetrics g;
        g.Advance = static_cast<float>(advance);
        // A glyph that gives no image, or finds no room in the atlas, is still stored with its
        // advance, so the text after it keeps its spacing.
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(font.get(), cp, white);
        if (raw)
        {
            std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
                SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
            SDL_FreeSurface(raw);
            if (surface)
            {
                const int w = surface->w, h = surface->h;
                std::vector<uint8_t> alpha(static_cast<size_t>(w * h));
                // Rows are pitch bytes apart, which may be more than w * 4; RGBA32 puts alpha in
                // the fourth byte on any machine.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        alpha[static_cast<size_t>(y * w + x)] =
                            static_cast<const uint8_t*>(surface->pixels)[y * surface->pitch + x * 4 + 3];
                Box b = VisibleBox(alpha, w, h);
                if (b.X1 > b.X0 && b.Y1 > b.Y0)
                {
                    const int bw = b.X1 - b.X0, bh = b.Y1 - b.Y0;
                    // White everywhere with the shape in alpha alone, so the glyph carries no
                    // colour of its own.
                    std::vector<uint8_t> rgba(static_cast<size_t>(bw * bh * 4), 255);
                    for (int y = 0; y < bh; ++y)
                        for (int x = 0; x < bw; ++x)
                            rgba[static_cast<size_t>((y * bw + x) * 4 + 3)] =
                                alpha[static_cast<size_t>((b.Y0 + y) * w + b.X0 + x)];
                    if (Place(bw, bh, rgba.data(), g.Uv))
                    {
                        g.Size = {static_cast<float>(bw), static_cast<float>(bh)};
                        // The rendered cell's top is the font's ascent above the baseline.
                        g.Offset = {static_cast<float>(b.X0), out.Ascent - static_cast<float>(b.Y0)};
                    }
                }
            }
        }
        out.Glyphs[cp] = g;
    }
    return !out.Glyphs.empty();
}
