// The browser build's fonts: glyphs baked at build time by bake_glyphs (a native tool over SDL_ttf) and
// packed with the assets, so the page carries no font library and downloads no font.

#include "platform/core/Log.h"
#include "render/TextureAtlas.h"

#include <fstream>
#include <iterator>

namespace
{
constexpr const char* BAKED_GLYPHS = "/assets/glyphs.bin";
}

std::unique_ptr<TextureAtlas> TextureAtlas::CreateWithFonts()
{
    auto atlas = std::make_unique<TextureAtlas>();
    std::ifstream in(BAKED_GLYPHS, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!in.is_open())
        Log::Error("Cannot open the baked glyphs {}; labels will not be drawn", BAKED_GLYPHS);
    else if (!atlas->LoadBakedGlyphs(data, error))
        Log::Error("The baked glyphs {} {}; labels will not be drawn", BAKED_GLYPHS, error);
    return atlas;
}

std::string TextureAtlas::FindFont(const char*)
{
    return "";
}

bool TextureAtlas::LoadFonts(const std::string&, const std::string&)
{
    Log::Error("The browser build has no font library: its glyphs come baked ({})", BAKED_GLYPHS);
    return false;
}
