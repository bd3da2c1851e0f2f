// Draws the application icon "icon_0" (an astronaut's helmet against the stars) into a PNG.
// Usage: make_icon OUTPUT.png [PIXELS]   (192 by default; the drawing scales, the web page wants 512 too)

#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int SIZE = 192;

struct Rgba
{
    float R, G, B, A;
};

// Linear blend of all four channels: t = 0 gives a, t = 1 gives b. Callers pass a Disc coverage as
// t, which stays within 0 to 1.
Rgba Mix(Rgba a, Rgba b, float t)
{
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// Coverage of a disc at pixel (x, y), antialiased over one pixel.
float Disc(float x, float y, float cx, float cy, float r)
{
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    // For r = 62, a distance of 61.5 gives 1, 62 gives 0.5 and 62.5 gives 0.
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
    const int size = argc == 3 ? std::atoi(argv[2]) : SIZE;
    if ((argc != 2 && argc != 3) || size < 16 || size > 4096)
    {
        std::fprintf(stderr, "usage: make_icon OUTPUT.png [PIXELS 16..4096]\n");
        return 2;
    }
    const float scale = static_cast<float>(SIZE) / static_cast<float>(size);
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const Rgba c = Shade((x + 0.5f) * scale, (y + 0.5f) * scale);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<uint8_t>(c.R * 255.0f + 0.5f);
            p[1] = static_cast<uint8_t>(c.G * 255.0f + 0.5f);
            p[2] = static_cast<uint8_t>(c.B * 255.0f + 0.5f);
            p[3] = static_cast<uint8_t>(c.A * 255.0f + 0.5f);
        }
    if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4))
    {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
