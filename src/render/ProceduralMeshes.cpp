// The game's looks, made in code: primitives, the astronaut, resource nodes, pickups, the ship and pads,
// the ground and the stars. Sizes are in world units; models stand on y = 0 and face +z.
#include "render/MeshData.h"
#include "render/SpriteImages.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace
{
constexpr float TAU = 6.2831853f;
using glm::vec3;
using glm::vec4;

const vec4 WHITE{0.93f, 0.94f, 0.96f, 1.0f};
const vec4 SUIT_GREY{0.55f, 0.58f, 0.63f, 1.0f};
const vec4 DARK{0.16f, 0.17f, 0.2f, 1.0f};
const vec4 ORANGE{1.0f, 0.5f, 0.1f, 1.0f};
const vec4 ROCK{0.25f, 0.23f, 0.24f, 1.0f};

// A repeatable pseudo-random number in [0, 1) for jittered shapes.
float Jitter(int a, int b)
{
    uint32_t x = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u;
    x = (x ^ (x >> 13)) * 1274126177u;
    return static_cast<float>((x ^ (x >> 16)) & 0xffffff) / 16777216.0f;
}

vec4 Shade(vec4 c, float k)
{
    return vec4(glm::vec3(c) * k, c.w);
}

void Astronaut(MeshBuilder& b)
{
    b.Box(Place({0, 1.05f, 0}, {0.62f, 0.7f, 0.42f}), WHITE);        // torso
    b.Box(Place({0, 1.12f, 0.215f}, {0.34f, 0.22f, 0.03f}), ORANGE); // chest panel
    b.Box(Place({0, 0.66f, 0}, {0.56f, 0.16f, 0.4f}), SUIT_GREY);    // belt
    for (float side : {-1.0f, 1.0f})
    {
        b.Box(Place({side * 0.16f, 0.33f, 0}, {0.22f, 0.55f, 0.26f}), WHITE);                    // leg
        b.Box(Place({side * 0.16f, 0.05f, 0.04f}, {0.25f, 0.12f, 0.34f}), DARK);                 // boot
        b.Box(Place({side * 0.42f, 1.05f, 0}, {0.18f, 0.6f, 0.2f}, {0, 0, side * 8.0f}), WHITE); // arm
        b.Box(Place({side * 0.46f, 0.72f, 0}, {0.17f, 0.14f, 0.19f}), SUIT_GREY);                // glove
    }
}

void Helmet(MeshBuilder& b)
{
    b.Torus(Place({0, 1.43f, 0}, {0.52f, 0.5f, 0.52f}), SUIT_GREY, 0.1f, 14, 5); // collar (slot 0)
    b.NextSubmesh();
    b.Sphere(Place({0, 1.66f, 0}, {0.56f, 0.54f, 0.56f}), WHITE, 1); // dome (slot 1 fades)
}

void Visor(MeshBuilder& b)
{
    b.Sphere(Place({0, 1.68f, 0.13f}, {0.42f, 0.3f, 0.34f}), vec4(0.12f, 0.2f, 0.35f, 1), 1);
}

void Backpack(MeshBuilder& b)
{
    b.Box(Place({0, 1.08f, -0.33f}, {0.55f, 0.62f, 0.26f}), SUIT_GREY);
    b.Box(Place({0, 1.2f, -0.465f}, {0.4f, 0.08f, 0.02f}), ORANGE);
    b.Box(Place({0, 0.98f, -0.465f}, {0.4f, 0.08f, 0.02f}), ORANGE);
}

void Jetpack(MeshBuilder& b)
{
    for (float side : {-1.0f, 1.0f})
    {
        b.Cylinder(Place({side * 0.17f, 1.05f, -0.52f}, {0.2f, 0.55f, 0.2f}), WHITE, 8);
        b.Cylinder(Place({side * 0.17f, 0.7f, -0.52f}, {0.2f, 0.16f, 0.2f}), DARK, 8, 0.6f, 1.0f);
    }
}

// One element of a kind's shape family, about one unit tall at size 1, standing on y = 0.
void KindElement(MeshBuilder& b, const std::string& kind, vec3 at, float size, float turn, vec4 color)
{
    if (kind == "IRON") // blocky ore
        b.Box(Place(at + vec3(0, 0.42f * size, 0), vec3(0.85f, 0.55f, 0.7f) * size, {22, turn, 16}), color);
    else if (kind == "NICKEL") // rounded lumps
        b.Sphere(Place(at + vec3(0, 0.35f * size, 0), vec3(0.9f, 0.7f, 0.9f) * size, {0, turn, 0}), color, 1);
    else if (kind == "GOLD") // nuggets: octahedra
        b.Octahedron(Place(at + vec3(0, 0.45f * size, 0), vec3(0.8f, 0.9f, 0.8f) * size, {0, turn, 20}),
                     color);
    else if (kind == "PLATINUM") // hexagonal pillars
        b.Cylinder(Place(at + vec3(0, 0.5f * size, 0), vec3(0.45f, 1.0f, 0.45f) * size, {0, turn, 0}), color,
                   6);
    else if (kind == "TIME_CRYSTAL") // tall thin spikes
    {
        b.Cylinder(Place(at + vec3(0, 0.55f * size, 0), vec3(0.3f, 1.1f, 0.3f) * size, {8, turn, 0}), color,
                   6, 0.0f, 1.0f);
    }
    else if (kind == "QUANTUORIUM") // a core in a ring
    {
        b.Sphere(Place(at + vec3(0, 0.5f * size, 0), vec3(0.45f) * size), color, 1);
        b.Torus(Place(at + vec3(0, 0.5f * size, 0), vec3(0.9f) * size, {70, turn, 0}), Shade(color, 0.8f),
                0.08f, 14, 4);
    }
    else // INFINITYUM: a spiky star
    {
        b.Octahedron(Place(at + vec3(0, 0.55f * size, 0), vec3(0.45f, 1.1f, 0.45f) * size, {0, turn, 0}),
                     color);
        b.Octahedron(Place(at + vec3(0, 0.55f * size, 0), vec3(1.1f, 0.45f, 0.45f) * size, {0, turn, 0}),
                     color);
        b.Octahedron(Place(at + vec3(0, 0.55f * size, 0), vec3(0.45f, 0.45f, 1.1f) * size, {0, turn, 0}),
                     color);
    }
}

vec4 KindColor(const std::string& kind)
{
    return ResourceKindColor(kind);
}

// Stage 1 is a worked-out stump, stage 3 a full outcrop: more and bigger pieces on a rock base.
void ResourceNode(MeshBuilder& b, const std::string& kind, int stage)
{
    vec4 color = KindColor(kind);
    float radius = 0.45f + 0.18f * stage;
    b.Cylinder(Place({0, 0.08f, 0}, {radius * 2.0f, 0.16f, radius * 2.0f}), ROCK, 9, 0.85f, 1.0f);
    int pieces = 1 + stage * 2;
    for (int i = 0; i < pieces; ++i)
    {
        float angle = TAU * i / pieces + Jitter(i, stage);
        float ring = i == 0 ? 0.0f : radius * (0.45f + 0.25f * Jitter(i, 7));
        float size = (i == 0 ? 0.45f + 0.22f * stage : 0.28f + 0.12f * stage * Jitter(i, 3));
        vec3 at(std::cos(angle) * ring, 0.12f, std::sin(angle) * ring);
        KindElement(b, kind, at, size, 360.0f * Jitter(i, 11), Shade(color, 0.85f + 0.3f * Jitter(i, 5)));
    }
}

void Pickup(MeshBuilder& b, const std::string& kind)
{
    KindElement(b, kind, vec3(0), 0.45f, 30.0f, KindColor(kind));
}

// The wreck seen from above as a cutaway: a deck inside low hull walls (so the astronaut can walk in
// and stay in sight), a door at the stern facing the platform, a bulkhead, a glazed nose, wings and
// engines outside, and some torn plating around.
void ShipHull(MeshBuilder& b)
{
    const vec4 hull{0.8f, 0.82f, 0.86f, 1}, deck{0.5f, 0.53f, 0.58f, 1}, trim{0.62f, 0.65f, 0.7f, 1},
        glass{0.25f, 0.55f, 0.85f, 1};
    const float wall = 1.1f, thick = 0.35f;
    b.Box(Place({0, 0.06f, 0}, {8.0f, 0.12f, 16.0f}), deck); // deck
    for (int i = 0; i < 7; ++i)                              // deck plates
        b.Box(Place({0, 0.125f, -6.5f + 2.2f * i}, {7.2f, 0.01f, 0.08f}), Shade(deck, 0.8f));
    for (float side : {-1.0f, 1.0f})
    {
        b.Box(Place({side * 4.0f, wall * 0.5f, 0}, {thick, wall, 16.0f}), hull);           // side wall
        b.Box(Place({side * 4.0f, wall + 0.05f, 0}, {thick + 0.1f, 0.1f, 16.0f}), ORANGE); // rim stripe
        b.Box(Place({side * 2.6f, wall * 0.5f, -8.0f}, {2.8f, wall, thick}), hull); // stern, door between
        b.Box(Place({side * 2.4f, wall * 0.5f, 2.0f}, {3.2f, wall * 0.8f, thick}), trim); // bulkhead
        b.Box(Place({side * 2.1f, wall * 0.5f, 10.2f}, {4.9f, wall, thick}, {0, side * 35.0f, 0}),
              hull); // nose walls
        b.Box(Place({side * 6.6f, 0.5f, -2.5f}, {5.0f, 0.25f, 5.0f}, {0, side * -15.0f, side * 4.0f}),
              trim);                                                          // wing
        b.Box(Place({side * 8.8f, 0.8f, -3.6f}, {0.5f, 1.2f, 1.6f}), ORANGE); // wing tip
        b.Cylinder(Place({side * 2.6f, 1.0f, -9.4f}, {1.7f, 2.4f, 1.7f}, {90, 0, 0}), DARK, 8, 1.0f,
                   0.7f); // engine
        b.Cylinder(Place({side * 2.6f, 1.0f, -10.7f}, {1.2f, 0.3f, 1.2f}, {90, 0, 0}),
                   vec4(1.0f, 0.45f, 0.2f, 1), 8);
    }
    b.Box(Place({0, 0.06f, 10.0f}, {5.5f, 0.12f, 4.0f}, {0, 45, 0}), deck); // nose deck
    b.Sphere(Place({0, 0.7f, 12.0f}, {2.4f, 1.2f, 2.2f}), glass, 1);        // cockpit glass
    b.Box(Place({0, 0.5f, 5.5f}, {2.2f, 1.0f, 1.0f}), trim);                // console
    // Wreckage: torn plates and loose debris beside the hull.
    b.Box(Place({5.4f, 0.3f, 5.0f}, {2.2f, 0.15f, 1.5f}, {12, 35, 18}), trim);
    b.Box(Place({-5.6f, 0.3f, 3.5f}, {1.2f, 0.6f, 0.9f}, {0, 20, 30}), hull);
    b.Box(Place({-4.8f, 0.25f, 9.5f}, {0.8f, 0.5f, 0.7f}, {20, 50, 0}), trim);
}

void Pad(MeshBuilder& b, vec4 accent)
{
    b.Cylinder(Place({0, 0.04f, 0}, {3.0f, 0.08f, 3.0f}), vec4(0.3f, 0.32f, 0.36f, 1), 16);
    b.Torus(Place({0, 0.1f, 0}, {2.7f, 1.0f, 2.7f}), accent, 0.035f, 20, 4);
    b.Cylinder(Place({0, 0.1f, 0}, {1.2f, 0.04f, 1.2f}), accent, 12);
}

// A point of ring k (of `rings`) of the ground disc, jittered so the facets look hewn, not turned.
vec3 GroundPoint(int ring, int index, int rings, float radius)
{
    if (ring == 0)
        return vec3(0.0f);
    int count = 6 * ring;
    float angle =
        TAU * (static_cast<float>(index % count) + 0.3f * (Jitter(ring * 131 + index % count, 5) - 0.5f)) /
        count;
    float r = radius * static_cast<float>(ring) / static_cast<float>(rings);
    if (ring == rings)
        r *= 0.9f + 0.14f * Jitter(index % count, 1); // a ragged rim
    else
        r += radius / rings * 0.3f * (Jitter(ring * 977 + index % count, 2) - 0.5f);
    float height = ring == rings ? -0.05f : 0.03f * (Jitter(ring * 313 + index % count, 3) - 0.5f);
    return vec3(std::cos(angle) * r, height, std::sin(angle) * r);
}

void GroundFacet(MeshBuilder& b, vec3 p0, vec3 p1, vec3 p2, int seed)
{
    vec4 top = Shade(vec4(0.34f, 0.32f, 0.36f, 1), 0.93f + 0.1f * Jitter(seed, 2));
    b.Triangle(p0, p1, p2, top, (p0 + p1 + p2) / 3.0f - vec3(0, 1, 0));
}

void Ground(MeshBuilder& b)
{
    // A flat asteroid slab, its top near y = 0: rings of facets around the centre, a ragged rim and a
    // rocky underside.
    const int rings = 7;
    const float radius = 16.0f;
    int seed = 0;
    for (int k = 0; k < rings; ++k)
    {
        int inner = k == 0 ? 1 : 6 * k, outer = 6 * (k + 1);
        int i = 0, j = 0;
        while (i < inner || j < outer)
        {
            // Step along whichever ring's next point comes first by angle.
            float ai = k == 0 ? 2.0f : static_cast<float>(i + 1) / inner,
                  aj = static_cast<float>(j + 1) / outer;
            vec3 a = GroundPoint(k, i, rings, radius), c = GroundPoint(k + 1, j, rings, radius);
            if (j < outer && (aj <= ai || i >= inner))
            {
                GroundFacet(b, a, c, GroundPoint(k + 1, j + 1, rings, radius), ++seed);
                ++j;
            }
            else
            {
                GroundFacet(b, a, c, GroundPoint(k, i + 1, rings, radius), ++seed);
                ++i;
            }
        }
    }
    const int rim = 6 * rings;
    const vec4 side(0.22f, 0.2f, 0.23f, 1), under(0.16f, 0.15f, 0.18f, 1);
    for (int i = 0; i < rim; ++i)
    {
        vec3 p0 = GroundPoint(rings, i, rings, radius), p1 = GroundPoint(rings, i + 1, rings, radius);
        vec3 d0 = p0 * 0.85f + vec3(0, -1.6f - Jitter(i, 8), 0),
             d1 = p1 * 0.85f + vec3(0, -1.6f - Jitter(i + 1, 8), 0);
        if (i + 1 == rim)
            d1 = GroundPoint(rings, 0, rings, radius) * 0.85f + vec3(0, -1.6f - Jitter(0, 8), 0);
        b.Triangle(p0, d0, d1, Shade(side, 0.9f + 0.2f * Jitter(i, 9)), vec3(0, -1.0f, 0));
        b.Triangle(p0, d1, p1, Shade(side, 0.9f + 0.2f * Jitter(i, 10)), vec3(0, -1.0f, 0));
        b.Triangle(d0, vec3(0, -6.0f, 0), d1, under, vec3(0, 0, 0));
    }
    for (int i = 0; i < 9; ++i) // craters
    {
        float a = TAU * Jitter(i, 21), r = radius * 0.75f * std::sqrt(Jitter(i, 22));
        float size = 0.8f + 1.6f * Jitter(i, 23);
        vec3 at(std::cos(a) * r, 0.0f, std::sin(a) * r);
        b.Cylinder(Place(at + vec3(0, 0.005f, 0), {size * 0.9f, 0.02f, size * 0.9f}),
                   vec4(0.26f, 0.245f, 0.28f, 1), 9);
        b.Torus(Place(at, {size, 0.3f, size}), vec4(0.38f, 0.36f, 0.4f, 1), 0.09f, 10, 4);
    }
}

void Starfield(MeshBuilder& b)
{
    for (int i = 0; i < 600; ++i)
    {
        float z = 2.0f * Jitter(i, 31) - 1.0f, a = TAU * Jitter(i, 32);
        float s = std::sqrt(1.0f - z * z);
        vec3 dir(std::cos(a) * s, z, std::sin(a) * s);
        float size = 0.8f + 1.6f * Jitter(i, 33) * Jitter(i, 34);
        float warm = Jitter(i, 35);
        vec4 color = warm > 0.8f   ? vec4(1.0f, 0.85f, 0.7f, 1)
                     : warm < 0.2f ? vec4(0.7f, 0.8f, 1.0f, 1)
                                   : vec4(1);
        b.Octahedron(Place(dir * 320.0f, vec3(size)), Shade(color, 0.6f + 0.4f * Jitter(i, 36)));
    }
}

void Shuttle(MeshBuilder& b)
{
    b.Sphere(Place({0, 1.0f, 0}, {2.2f, 1.2f, 3.2f}), vec4(0.9f, 0.9f, 0.92f, 1), 1);
    b.Sphere(Place({0, 1.45f, 0.7f}, {1.3f, 0.7f, 1.4f}), vec4(0.2f, 0.45f, 0.7f, 1), 1);
    for (float side : {-1.0f, 1.0f})
        b.Cylinder(Place({side * 1.2f, 0.4f, 0}, {0.3f, 2.6f, 0.3f}, {90, 0, 0}), ORANGE, 6);
}

void Primitive(MeshBuilder& b, const std::string& name)
{
    if (name == "Cube")
        b.Box(glm::mat4(1.0f), vec4(1));
    else if (name == "Sphere")
        b.Sphere(glm::mat4(1.0f), vec4(1), 2);
    else if (name == "Cylinder")
        b.Cylinder(glm::mat4(1.0f), vec4(1), 16);
    else if (name == "Cone")
        b.Cylinder(glm::mat4(1.0f), vec4(1), 16, 0.0f, 1.0f);
    else if (name == "Quad")
        b.Quad(Place({0, 0, 0}, {1, 1, 1}, {-90, 0, 0}),
               vec4(1)); // in xy, facing -z (towards a camera behind it)
    else if (name == "Plane")
        b.Quad(glm::mat4(1.0f), vec4(1));
    else if (name == "Capsule")
    {
        b.Cylinder(glm::mat4(1.0f), vec4(1), 12);
        b.Sphere(Place({0, 0.5f, 0}), vec4(1), 1);
        b.Sphere(Place({0, -0.5f, 0}), vec4(1), 1);
    }
    else if (name == "Torus")
        b.Torus(glm::mat4(1.0f), vec4(1), 0.15f);
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}
} // namespace

MeshData BuildBuiltInMesh(std::string_view view)
{
    const std::string name(view);
    MeshBuilder b;
    static const std::map<std::string, std::function<void(MeshBuilder&)>> named = {
        {"AstronautBody", Astronaut},
        {"AstronautHelmet", Helmet},
        {"AstronautVisor", Visor},
        {"AstronautBackpack", Backpack},
        {"AstronautJetpack", Jetpack},
        {"ShipHull", ShipHull},
        {"StashPad", [](MeshBuilder& m) { Pad(m, ORANGE); }},
        {"UpgradePad", [](MeshBuilder& m) { Pad(m, vec4(0.25f, 0.6f, 1.0f, 1)); }},
        {"Ground", Ground},
        {"Starfield", Starfield},
        {"Shuttle", Shuttle}};
    if (auto it = named.find(name); it != named.end())
        it->second(b);
    else if (StartsWith(name, "Node_") && name.size() > 7)
        ResourceNode(b, name.substr(5, name.size() - 7), name.back() - '0');
    else if (StartsWith(name, "Pickup_"))
        Pickup(b, name.substr(7));
    else
        Primitive(b, name);
    return b.Build();
}
