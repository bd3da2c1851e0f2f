// Draws the application icon "icon_0" (an astronaut's helmet against the stars) into a PNG.
// Usage: make_icon OUTPUT.png

#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr int SIZE = 192;

struct Rgba
{
    float R, G, B, A;
};

Rgba Mix(Rgba a, Rgba b, float t)
{
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// Coverage of a disc at pixel (x, y), antialiased over one pixel.
float Disc(float x, float y, float cx, float cy, float r)
{
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return std::fmin(1.0f, std::fmax(0.0f, r - d + 0.5f));
}

Rgba Shade(float x, float y)
{
    const float c = SIZE / 2.0f;
    Rgba colour{0.04f, 0.06f, 0.16f, 1.0f}; // deep space
    const float stars[][3] = {{30, 40, 2}, {160, 30, 1.5f}, {150, 150, 2}, {40, 160, 1.5f}, {100, 20, 1}};
    for (const auto& s : stars)
        colour = Mix(colour, {1, 1, 0.9f, 1}, Disc(x, y, s[0], s[1], s[2]));
    colour = Mix(colour, {0.93f, 0.94f, 0.96f, 1}, Disc(x, y, c, c + 6, 62)); // helmet
    colour = Mix(colour, {0.98f, 0.55f, 0.15f, 1},
                 Disc(x, y, c, c + 6, 62) * // orange rim
                     (1.0f - Disc(x, y, c, c + 6, 55)));
    colour = Mix(colour, {0.10f, 0.55f, 0.75f, 1}, Disc(x, y, c + 4, c + 2, 38)); // visor
    colour = Mix(colour, {0.75f, 0.95f, 1.0f, 1}, Disc(x, y, c - 10, c - 10, 9)); // glint
    return colour;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_icon OUTPUT.png\n");
        return 2;
    }
    std::vector<uint8_t> pixels(SIZE * SIZE * 4);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
        {
            const Rgba c = Shade(x + 0.5f, y + 0.5f);
            uint8_t* p = &pixels[(y * SIZE + x) * 4];
            p[0] = static_cast<uint8_t>(c.R * 255.0f + 0.5f);
            p[1] = static_cast<uint8_t>(c.G * 255.0f + 0.5f);
            p[2] = static_cast<uint8_t>(c.B * 255.0f + 0.5f);
            p[3] = static_cast<uint8_t>(c.A * 255.0f + 0.5f);
        }
    if (!stbi_write_png(argv[1], SIZE, SIZE, 4, pixels.data(), SIZE * 4))
    {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
