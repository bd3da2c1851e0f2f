// Bakes the glyphs of DejaVu Sans (regular and bold) as the window build renders them into a file the
// browser build loads instead of a font library: metrics and glyph images, nothing else.
// Usage: bake_glyphs OUTPUT

#include "render/TextureAtlas.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: bake_glyphs OUTPUT\n");
        return 2;
    }
    TextureAtlas atlas;
    if (!atlas.LoadFonts(TextureAtlas::FindFont("DejaVuSans.ttf"),
                         TextureAtlas::FindFont("DejaVuSans-Bold.ttf")))
    {
        std::fprintf(stderr, "bake_glyphs: DejaVu Sans not found (install fonts-dejavu-core)\n");
        return 1;
    }
    const std::vector<uint8_t> baked = atlas.BakedGlyphs();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(baked.data()), static_cast<std::streamsize>(baked.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "bake_glyphs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
