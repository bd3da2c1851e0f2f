// The game's looks, made in code: primitives, the astronaut, resource nodes, pickups, the ship (shell,
// walls, doors, rooms, engine, crates, flying ore), the machine, pads, the shuttle, the ground and the
// stars. Sizes are in world units; models stand on y = 0 and face +z.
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

// The astronaut's moving parts, each about its joint so a rig can turn it: the torso about the hips
// (0.6 up), an arm about its shoulder, a leg about its hip joint. One arm and one leg mesh serve both
// sides, so each pair draws as one instanced call.
constexpr float HIP_HEIGHT = 0.6f;
const vec3 SHOULDER{0.42f, 0.72f, 0}; // from the hips
constexpr float ARM_SPLAY = 5.0f;     // degrees the arms stand off the sides at rest
constexpr float HIP_SPREAD = 0.16f;

void AstronautTorso(MeshBuilder& b, const glm::mat4& at = glm::mat4(1.0f))
{
    b.Box(at * Place({0, 0.45f, 0}, {0.62f, 0.7f, 0.42f}), WHITE);        // torso
    b.Box(at * Place({0, 0.52f, 0.215f}, {0.34f, 0.22f, 0.03f}), ORANGE); // chest panel
    b.Box(at * Place({0, 0.06f, 0}, {0.56f, 0.16f, 0.4f}), SUIT_GREY);    // belt
}

void AstronautArm(MeshBuilder& b, const glm::mat4& at = glm::mat4(1.0f))
{
    b.Box(at * Place({0, -0.27f, 0}, {0.18f, 0.6f, 0.2f}), WHITE);      // sleeve
    b.Box(at * Place({0, -0.6f, 0}, {0.17f, 0.14f, 0.19f}), SUIT_GREY); // glove
}

void AstronautLeg(MeshBuilder& b, const glm::mat4& at = glm::mat4(1.0f))
{
    b.Box(at * Place({0, -0.27f, 0}, {0.22f, 0.55f, 0.26f}), WHITE);    // leg
    b.Box(at * Place({0, -0.55f, 0.04f}, {0.25f, 0.12f, 0.34f}), DARK); // boot
}

// The mining gun in the right glove, barrel along the arm (down at rest, forward when aimed).
void AstronautGun(MeshBuilder& b)
{
    b.Box(Place({0, -0.02f, 0.07f}, {0.11f, 0.16f, 0.15f}), DARK);                          // receiver
    b.Cylinder(Place({0, -0.19f, 0.07f}, {0.08f, 0.26f, 0.08f}), SUIT_GREY, 8);             // barrel
    b.Cylinder(Place({0, -0.33f, 0.07f}, {0.1f, 0.05f, 0.1f}), vec4(0.35f, 0.9f, 1, 1), 8); // emitter
    b.Box(Place({0, 0.02f, 0.17f}, {0.05f, 0.08f, 0.06f}), ORANGE);                         // power cell
}

// Two flames hanging from the jetpack's nozzles (the node sits at nozzle height), drawn additively.
void AstronautJetpackFlame(MeshBuilder& b)
{
    for (float side : {-1.0f, 1.0f})
    {
        b.Cylinder(Place({side * 0.17f, -0.3f, 0}, {0.19f, 0.6f, 0.19f}), vec4(1.0f, 0.42f, 0.1f, 1), 8, 1.0f,
                   0.0f); // outer flame
        b.Cylinder(Place({side * 0.17f, -0.16f, 0}, {0.1f, 0.32f, 0.1f}), vec4(1.0f, 0.92f, 0.65f, 1), 6,
                   1.0f,
                   0.0f); // hot core
    }
}

// The whole astronaut in its rest pose, from the same parts.
void Astronaut(MeshBuilder& b)
{
    const glm::mat4 hips = Place({0, HIP_HEIGHT, 0});
    AstronautTorso(b, hips);
    for (float side : {-1.0f, 1.0f})
    {
        AstronautArm(b, hips * Place({side * SHOULDER.x, SHOULDER.y, 0}, vec3(1), {0, 0, side * ARM_SPLAY}));
        AstronautLeg(b, Place({side * HIP_SPREAD, HIP_HEIGHT, 0}));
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

void Jetpack(MeshBuilder& b, const glm::mat4& at = glm::mat4(1.0f))
{
    for (float side : {-1.0f, 1.0f})
    {
        b.Cylinder(at * Place({side * 0.17f, 1.05f, -0.52f}, {0.2f, 0.55f, 0.2f}), WHITE, 8);
        b.Cylinder(at * Place({side * 0.17f, 0.7f, -0.52f}, {0.2f, 0.16f, 0.2f}), DARK, 8, 0.6f, 1.0f);
    }
}

// The torso as the rig moves it: the jetpack is strapped to it, so it rides in the same draw.
void AstronautTorsoWithJetpack(MeshBuilder& b)
{
    AstronautTorso(b);
    Jetpack(b, Place({0, -HIP_HEIGHT, 0}));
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
        // The ore glows a little, so each kind keeps its colour in the shade and reads against the rock.
        KindElement(b, kind, at, size, 360.0f * Jitter(i, 11),
                    Glowing(Shade(color, 0.85f + 0.3f * Jitter(i, 5)), 0.3f));
    }
}

void Pickup(MeshBuilder& b, const std::string& kind)
{
    KindElement(b, kind, vec3(0), 0.45f, 30.0f, Glowing(KindColor(kind), 0.3f));
}

// The wreck's shell around its walkable inside (x -7..7, z -6..18 in the ship's own space): the tiled
// deck, the plating that runs down into the rock, engines at the stern, one wing whole and one torn
// off, and the closed nose with the cockpit. The walls themselves are wall segments in the scene, each
// with its own collider, so what blocks the astronaut is what is drawn.
const vec4 HULL{0.78f, 0.8f, 0.84f, 1}, HULL_DARK{0.42f, 0.44f, 0.49f, 1}, DECK{0.47f, 0.5f, 0.55f, 1},
    SCORCH{0.12f, 0.11f, 0.12f, 1}, GLASS{0.22f, 0.5f, 0.8f, 1}, HAZARD{0.95f, 0.75f, 0.1f, 1},
    SCREEN = Glowing({0.35f, 0.95f, 1.0f, 1}, 0.85f), GLOW = Glowing({0.5f, 1.0f, 0.6f, 1}, 0.9f),
    WINDOW = Glowing({1.0f, 0.82f, 0.45f, 1}, 0.9f);

void DeckTiles(MeshBuilder& b)
{
    b.Box(Place({0, 0.02f, 6.0f}, {14.6f, 0.08f, 24.6f}), DECK);
    for (int ix = 0; ix < 7; ++ix)
        for (int iz = 0; iz < 12; ++iz)
        {
            vec3 at(-6.0f + 2.0f * ix, 0.065f, -5.0f + 2.0f * iz);
            float k = Jitter(ix, iz);
            bool corridor = ix == 3;
            vec4 tile = corridor ? Shade(DECK, 1.15f) : Shade(DECK, 0.9f + 0.15f * k);
            if (k < 0.06f && !corridor) // a plate blown out: the dark frame below shows
                b.Box(Place(at, {1.9f, 0.012f, 1.9f}), Shade(SCORCH, 2.2f));
            else if (k > 0.95f && !corridor) // a plate lifted by the blast
                b.Box(Place(at + vec3(0, 0.12f, 0), {1.8f, 0.05f, 1.8f}, {12.0f * k, 30.0f * k, 8.0f}), tile);
            else
                b.Box(Place(at, {1.86f, 0.012f, 1.86f}), tile);
        }
    for (int i = 0; i < 6; ++i) // hazard stripes across the doorway
        b.Box(Place({-1.1f + 0.44f * i, 0.075f, -5.6f}, {0.22f, 0.01f, 0.6f}, {0, 30, 0}),
              i % 2 ? HAZARD : DARK);
    for (int i = 0; i < 5; ++i) // scorch marks where the reactor blew
        b.Cylinder(Place({-4.5f + 2.2f * i * Jitter(i, 41), 0.076f, -3.0f + 4.5f * i},
                         {1.4f + Jitter(i, 42), 0.005f, 1.0f + Jitter(i, 43)}),
                   Shade(SCORCH, 1.6f), 9);
}

void HullPlating(MeshBuilder& b)
{
    // Sloped plating from the wall foot down into the rock, so the rim of the wreck reads as a hull.
    for (float side : {-1.0f, 1.0f})
    {
        b.Box(Place({side * 7.6f, -0.35f, 6.0f}, {1.0f, 1.0f, 25.0f}, {0, 0, side * -35.0f}), HULL_DARK);
        for (int i = 0; i < 6; ++i) // ribs along the side
            b.Box(Place({side * 7.45f, 0.55f, -4.0f + 4.2f * i}, {0.5f, 1.3f, 0.3f}), HULL);
    }
    b.Box(Place({0, -0.35f, -6.6f}, {15.0f, 1.0f, 1.0f}, {35, 0, 0}), HULL_DARK);
}

void Engines(MeshBuilder& b)
{
    for (float side : {-1.0f, 1.0f})
    {
        bool broken = side > 0;
        vec3 tilt = broken ? vec3(8, 0, 14) : vec3(0);
        b.Cylinder(Place({side * 4.3f, 1.1f, -8.2f}, {2.2f, 3.6f, 2.2f}, vec3(90, 0, 0) + tilt), HULL_DARK,
                   10, 1.0f, 0.8f); // nacelle
        b.Cylinder(Place({side * 4.3f, 1.1f, -10.2f}, {1.9f, 0.6f, 1.9f}, vec3(90, 0, 0) + tilt), DARK, 10,
                   0.7f,
                   1.0f); // nozzle
        b.Torus(Place({side * 4.3f, 1.1f, -6.9f}, {2.3f, 2.3f, 2.3f}, {90, 0, 0}), ORANGE, 0.05f, 16, 4);
        if (broken) // torn casing hanging off the right engine
            b.Box(Place({side * 5.6f, 0.5f, -8.6f}, {0.9f, 0.08f, 1.8f}, {0, 20, 60}), HULL);
        else // the left one still shows a cold glow in its throat
            b.Cylinder(Place({side * 4.3f, 1.1f, -10.55f}, {1.2f, 0.1f, 1.2f}, {90, 0, 0}),
                       vec4(1.0f, 0.45f, 0.2f, 1), 10);
    }
}

void Wings(MeshBuilder& b)
{
    // Left wing whole: a swept plate with a tip pod.
    b.Box(Place({-10.0f, 0.45f, -0.5f}, {6.0f, 0.28f, 5.5f}, {0, 18, -4}), Shade(HULL_DARK, 1.3f));
    b.Box(Place({-10.2f, 0.62f, -0.5f}, {5.0f, 0.06f, 0.5f}, {0, 18, -4}), ORANGE);
    b.Cylinder(Place({-13.0f, 0.9f, -1.6f}, {0.7f, 2.6f, 0.7f}, {90, 18, 0}), HULL_DARK, 8);
    // Right wing torn off at the root: a ragged stub, and the wing itself lying on the rock.
    b.Box(Place({8.4f, 0.45f, -0.5f}, {2.4f, 0.28f, 4.8f}, {0, -18, 4}), Shade(HULL_DARK, 1.3f));
    for (int i = 0; i < 4; ++i)
        b.Box(Place({9.6f, 0.45f, -2.2f + 1.1f * i}, {0.5f + 0.6f * Jitter(i, 51), 0.22f, 0.8f},
                    {0, 40.0f * Jitter(i, 52), 10}),
              HULL_DARK);
    b.Box(Place({11.5f, 0.3f, 7.0f}, {5.0f, 0.25f, 4.5f}, {6, 62, 14}), Shade(HULL_DARK, 1.2f));
    b.Box(Place({11.6f, 0.5f, 7.0f}, {4.0f, 0.06f, 0.45f}, {6, 62, 14}), ORANGE);
}

void Nose(MeshBuilder& b)
{
    // Closed nose beyond the bridge's front wall: tapered sides, the cockpit glass, an antenna mast.
    for (float side : {-1.0f, 1.0f})
        b.Box(Place({side * 4.0f, 0.8f, 20.6f}, {0.6f, 1.6f, 7.0f}, {0, side * 38.0f, 0}), HULL);
    b.Box(Place({0, 0.6f, 20.4f}, {8.0f, 1.2f, 4.0f}), HULL_DARK);
    b.Box(Place({0, 0.6f, 22.6f}, {4.0f, 1.2f, 1.6f}, {0, 45, 0}), HULL_DARK);
    b.Sphere(Place({0, 1.3f, 21.2f}, {5.0f, 1.7f, 3.6f}), Glowing(GLASS, 0.35f), 1); // lit from inside
    b.Box(Place({0, 2.2f, 21.2f}, {0.25f, 0.3f, 3.4f}), HULL);                       // glass frame
    b.Cylinder(Place({-2.8f, 2.4f, 19.4f}, {0.12f, 2.4f, 0.12f}), HULL, 6);          // mast
    b.Cylinder(Place({-2.8f, 3.6f, 19.4f}, {1.1f, 0.3f, 1.1f}, {25, 0, 0}), HULL, 10, 1.0f, 0.2f); // dish
}

// Debris plates beside the wreck, each with its own seed. None lies off the stern, where the light plate
// floated by the shuttle pad as a bare white square.
void Wreckage(MeshBuilder& b)
{
    const struct
    {
        vec3 At;
        int Seed;
    } plates[] = {
        {{-9.5f, 0, 9.0f}, 0}, {{9.8f, 0, 15.0f}, 1}, {{-8.6f, 0, 16.5f}, 2}, {{-7.5f, 0, -10.0f}, 4}};
    for (const auto& p : plates)
    {
        const int i = p.Seed;
        b.Box(Place(p.At + vec3(0, 0.2f, 0), {0.8f + 1.2f * Jitter(i, 61), 0.12f, 0.6f + Jitter(i, 62)},
                    {25.0f * Jitter(i, 63), 360.0f * Jitter(i, 64), 20.0f * Jitter(i, 65)}),
              i % 2 ? HULL : HULL_DARK);
    }
}

void ShipHull(MeshBuilder& b)
{
    DeckTiles(b);
    HullPlating(b);
    Wings(b);
    Nose(b);
    Wreckage(b);
}

// Wall segments: one unit long (x), one tall (y), one thick (z), standing on y = 0; the scene scales
// each to its length, height and thickness. Every detail runs the whole length, so any scale looks right.
void HullWall(MeshBuilder& b)
{
    b.Box(Place({0, 0.06f, 0}, {1.0f, 0.12f, 1.2f}), HULL_DARK); // foot
    b.Box(Place({0, 0.47f, 0}, {1.0f, 0.82f, 1.0f}), HULL);
    b.Box(Place({0, 0.7f, 0}, {1.0f, 0.08f, 1.04f}), ORANGE);             // stripe
    b.Box(Place({0, 0.45f, 0}, {1.0f, 0.14f, 1.03f}), WINDOW);            // lit portholes' band
    b.Box(Place({0, 0.94f, 0}, {1.0f, 0.12f, 1.3f}), Shade(HULL, 1.12f)); // rim
}

void InteriorWall(MeshBuilder& b)
{
    const vec4 panel{0.62f, 0.66f, 0.72f, 1};
    b.Box(Place({0, 0.05f, 0}, {1.0f, 0.1f, 1.15f}), DARK); // skirting
    b.Box(Place({0, 0.5f, 0}, {1.0f, 0.8f, 1.0f}), panel);
    b.Box(Place({0, 0.62f, 0}, {1.0f, 0.05f, 1.04f}), Shade(SCREEN, 0.8f)); // light strip
    b.Box(Place({0, 0.95f, 0}, {1.0f, 0.1f, 1.2f}), Shade(panel, 1.2f));    // cap
}

// A doorway two units wide (along x): posts with status lamps and a hazard sill. The two panels are
// their own meshes so a door can slide them.
void DoorFrame(MeshBuilder& b)
{
    for (float side : {-1.0f, 1.0f})
    {
        b.Box(Place({side * 1.15f, 0.7f, 0}, {0.3f, 1.4f, 0.5f}), HULL_DARK);
        b.Box(Place({side * 1.15f, 1.45f, 0}, {0.36f, 0.1f, 0.56f}), HAZARD);
        b.Sphere(Place({side * 1.15f, 1.55f, 0}, {0.16f, 0.12f, 0.16f}), GLOW, 1);
    }
    for (int i = 0; i < 5; ++i)
        b.Box(Place({-0.8f + 0.4f * i, 0.08f, 0}, {0.2f, 0.02f, 0.45f}), i % 2 ? DARK : HAZARD);
}

void DoorPanel(MeshBuilder& b)
{
    b.Box(Place({0, 0.55f, 0}, {1.0f, 1.1f, 0.14f}), Shade(HULL, 0.92f));
    b.Box(Place({0, 0.75f, 0}, {0.6f, 0.18f, 0.16f}), GLASS);
    b.Box(Place({0, 0.3f, 0}, {1.0f, 0.08f, 0.16f}), HAZARD);
}

// The machine outside: an oxygen plant on a plinth (tank, control cabinet, pipe, vent stack). Broken,
// the tank leans and has lost its cap, the cabinet door hangs open with its screen dark, the stack lies
// on the ground and cables trail loose; repaired, everything stands whole and the screens and lamps
// are lit (the lit parts are a second part, so a glowing material can be put on them).
void MachineBase(MeshBuilder& b)
{
    b.Box(Place({0, 0.12f, 0}, {2.8f, 0.24f, 2.2f}), HULL_DARK);
    for (float side : {-1.0f, 1.0f}) // hazard edging along the long sides
        b.Box(Place({0, 0.2f, side * 1.1f}, {2.84f, 0.08f, 0.06f}), HAZARD);
}

void MachineBroken(MeshBuilder& b)
{
    MachineBase(b);
    b.Cylinder(Place({-0.5f, 1.0f, 0.1f}, {1.2f, 1.5f, 1.2f}, {0, 0, 14}), HULL, 10); // leaning tank
    b.Torus(Place({-0.6f, 1.1f, 0.1f}, {1.25f, 1.0f, 1.25f}, {0, 0, 14}), SCORCH, 0.06f, 14, 4);
    b.Cylinder(Place({-1.7f, 0.45f, 0.9f}, {0.9f, 0.15f, 0.9f}, {60, 20, 0}), HULL, 10); // its cap, fallen
    b.Box(Place({0.8f, 0.8f, -0.2f}, {0.9f, 1.1f, 0.8f}), HULL_DARK);                    // cabinet
    b.Box(Place({1.45f, 0.75f, 0.35f}, {0.06f, 0.9f, 0.7f}, {0, -50, 0}), HULL);         // door hanging open
    b.Box(Place({0.8f, 1.0f, 0.21f}, {0.55f, 0.3f, 0.02f}), SCORCH);                     // dead screen
    b.Cylinder(Place({1.4f, 0.25f, -1.6f}, {0.35f, 1.8f, 0.35f}, {90, 70, 0}), HULL_DARK, 8); // stack, down
    for (int i = 0; i < 3; ++i)                                                               // loose cables
        b.Box(Place({0.2f + 0.3f * i, 0.3f, 1.0f + 0.2f * i}, {0.05f, 0.05f, 1.2f}, {10, 30.0f * i - 20, 0}),
              i == 1 ? ORANGE : DARK);
    b.NextSubmesh();
    b.Sphere(Place({0.8f, 1.45f, 0.1f}, {0.14f, 0.1f, 0.14f}), vec4(1.0f, 0.25f, 0.15f, 1), 1); // alarm lamp
}

void MachineRepaired(MeshBuilder& b)
{
    MachineBase(b);
    b.Cylinder(Place({-0.5f, 1.0f, 0.1f}, {1.2f, 1.5f, 1.2f}), HULL, 10);
    b.Cylinder(Place({-0.5f, 1.85f, 0.1f}, {1.0f, 0.2f, 1.0f}), HULL, 10, 0.6f, 1.0f); // cap on
    b.Torus(Place({-0.5f, 1.2f, 0.1f}, {1.25f, 1.0f, 1.25f}), ORANGE, 0.05f, 14, 4);
    b.Box(Place({0.8f, 0.8f, -0.2f}, {0.9f, 1.1f, 0.8f}), HULL_DARK);
    b.Cylinder(Place({0.9f, 1.7f, -0.7f}, {0.35f, 1.8f, 0.35f}), HULL_DARK, 8); // stack standing
    b.Box(Place({0.15f, 1.3f, -0.3f}, {1.1f, 0.15f, 0.15f}), HULL);             // pipe tank - cabinet
    b.NextSubmesh();
    b.Box(Place({0.8f, 1.0f, 0.21f}, {0.55f, 0.3f, 0.02f}), SCREEN); // lit screen
    b.Sphere(Place({0.8f, 1.45f, 0.1f}, {0.14f, 0.1f, 0.14f}), GLOW, 1);
    b.Torus(Place({-0.5f, 1.55f, 0.1f}, {1.22f, 1.0f, 1.22f}), GLOW, 0.03f, 14, 4); // level gauge ring
    b.Cylinder(Place({0.9f, 2.62f, -0.7f}, {0.3f, 0.06f, 0.3f}), GLOW, 8);          // vent glow
}

// A crew room's fittings, about 4 x 3 units: two bunks, a locker row and a desk console. Broken, a bunk
// has come down at one end, a locker lies on its side, the desk screen is missing and cables and debris
// lie about; repaired, all stand and the screen and reading lamps are lit (second part).
void RoomFloorPlate(MeshBuilder& b)
{
    b.Box(Place({0, 0.04f, 0}, {4.0f, 0.08f, 3.2f}), Shade(DECK, 0.75f));
}

void Bunk(MeshBuilder& b, vec3 at, vec3 tilt)
{
    b.Box(Place(at + vec3(0, 0.35f, 0), {0.9f, 0.12f, 2.0f}, tilt), HULL_DARK);
    b.Box(Place(at + vec3(0, 0.46f, 0), {0.8f, 0.1f, 1.9f}, tilt), vec4(0.3f, 0.42f, 0.65f, 1));
    b.Box(Place(at + vec3(0, 0.53f, -0.75f), {0.6f, 0.08f, 0.35f}, tilt), WHITE); // pillow
}

void RoomBroken(MeshBuilder& b)
{
    RoomFloorPlate(b);
    Bunk(b, {-1.4f, 0, 0.2f}, {0, 0, 0});
    Bunk(b, {-0.3f, 0.0f, 0.3f}, {-14, 0, 6});                                      // collapsed at its foot
    b.Box(Place({1.4f, 0.3f, 0.6f}, {1.6f, 0.5f, 0.55f}, {0, 12, 0}), HULL);        // locker on its side
    b.Box(Place({1.45f, 0.55f, -0.9f}, {0.55f, 1.1f, 0.5f}), HULL);                 // the one still standing
    b.Box(Place({1.0f, 0.4f, -1.3f}, {1.2f, 0.08f, 0.6f}, {0, 0, -20}), HULL_DARK); // desk, one leg gone
    for (int i = 0; i < 4; ++i) // debris, resting on the floor whatever way it fell
    {
        float size = 0.2f + 0.15f * Jitter(i, 72);
        b.Box(Place({-1.0f + 0.8f * i, 0.7f * size, 1.3f - 0.3f * Jitter(i, 71)}, vec3(size),
                    {0, 360.0f * Jitter(i, 73), 30}),
              i % 2 ? HULL_DARK : SCORCH);
    }
    b.Box(Place({0.6f, 0.06f, -0.6f}, {0.05f, 0.05f, 1.6f}, {0, 35, 0}), ORANGE); // torn cable
    b.NextSubmesh();
    b.Sphere(Place({1.45f, 1.15f, -0.9f}, {0.1f, 0.08f, 0.1f}), vec4(1.0f, 0.25f, 0.15f, 1), 1);
}

void RoomRepaired(MeshBuilder& b)
{
    RoomFloorPlate(b);
    Bunk(b, {-1.4f, 0, 0.2f}, {0, 0, 0});
    Bunk(b, {-0.3f, 0, 0.2f}, {0, 0, 0});
    for (int i = 0; i < 3; ++i) // lockers
        b.Box(Place({1.45f, 0.55f, 0.8f - 0.6f * i}, {0.55f, 1.1f, 0.5f}), HULL);
    b.Box(Place({0.9f, 0.6f, -1.3f}, {1.2f, 0.08f, 0.6f}), HULL_DARK); // desk
    b.Box(Place({0.9f, 0.3f, -1.3f}, {0.1f, 0.6f, 0.5f}), HULL_DARK);
    b.NextSubmesh();
    b.Box(Place({0.9f, 0.85f, -1.5f}, {0.7f, 0.4f, 0.04f}, {-15, 0, 0}), SCREEN);
    for (float x : {-1.4f, -0.3f})
        b.Sphere(Place({x, 0.75f, -0.9f}, {0.14f, 0.1f, 0.14f}), vec4(1.0f, 0.9f, 0.6f, 1), 1);
    for (int i = 0; i < 3; ++i)
        b.Box(Place({1.45f, 1.0f, 0.8f - 0.6f * i}, {0.3f, 0.04f, 0.52f}), GLOW);
}

// An exit arrow painted on the deck, pointing along +z: a chevron and a bar, meant for a glowing
// material so the way out reads in a dark wreck.
void ExitSign(MeshBuilder& b)
{
    for (float side : {-1.0f, 1.0f})
        b.Box(Place({side * 0.28f, 0.1f, 0.25f}, {0.18f, 0.02f, 0.8f}, {0, side * -40.0f, 0}), GLOW);
    b.Box(Place({0, 0.1f, -0.35f}, {0.2f, 0.02f, 0.9f}), GLOW);
}

// The med bay's fittings, on the same 4 x 3.2 plate: a treatment bed, a scanner arch over it and a
// supply cabinet. Broken, the arch has fallen across the floor, the bed is knocked askew and the
// cabinet lies open and empty; repaired, the arch stands over the bed and its ring, the bed lamp and the
// cabinet's cross are lit (second part).
void MedBed(MeshBuilder& b, vec3 at, vec3 tilt)
{
    b.Box(Place(at + vec3(0, 0.3f, 0), {0.9f, 0.16f, 2.0f}, tilt), HULL);
    b.Box(Place(at + vec3(0, 0.41f, 0), {0.8f, 0.06f, 1.9f}, tilt), WHITE);
    b.Box(Place(at + vec3(0, 0.12f, 0), {0.5f, 0.24f, 1.4f}, tilt), HULL_DARK);
}

void MedBayBroken(MeshBuilder& b)
{
    RoomFloorPlate(b);
    MedBed(b, {-0.8f, 0, 0.1f}, {0, 25, 0});
    b.Torus(Place({0.3f, 0.24f, 1.0f}, {1.6f, 1.6f, 1.6f}, {8, 30, 0}), HULL_DARK, 0.07f, 16,
            4);                                                                // fallen arch
    b.Box(Place({1.4f, 0.25f, -0.9f}, {0.9f, 0.4f, 0.5f}, {0, -20, 0}), HULL); // cabinet, down
    b.Box(Place({1.1f, 0.1f, -0.2f}, {0.5f, 0.04f, 0.4f}, {0, 40, 8}), HULL);  // its door
    for (int i = 0; i < 3; ++i)                                                // spilled supplies
        b.Box(Place({0.4f + 0.35f * i, 0.06f, -1.2f + 0.2f * Jitter(i, 81)}, {0.14f, 0.12f, 0.1f},
                    {0, 360.0f * Jitter(i, 82), 0}),
              WHITE);
    b.NextSubmesh();
    b.Sphere(Place({-0.8f, 0.6f, -0.9f}, {0.1f, 0.08f, 0.1f}), vec4(1.0f, 0.25f, 0.15f, 1), 1);
}

void MedBayRepaired(MeshBuilder& b)
{
    RoomFloorPlate(b);
    MedBed(b, {-0.8f, 0, 0.1f}, {0, 0, 0});
    b.Torus(Place({-0.8f, 0.92f, 0.1f}, {1.6f, 1.6f, 1.6f}, {90, 0, 0}), HULL_DARK, 0.07f, 16,
            4); // arch over the bed
    for (float z : {-0.15f, 0.35f})
        b.Box(Place({-0.8f, 0.02f, 0.1f + z}, {1.8f, 0.04f, 0.1f}), HULL_DARK); // its feet
    b.Box(Place({1.4f, 0.55f, -0.9f}, {0.6f, 1.1f, 0.5f}), HULL);               // cabinet standing
    b.NextSubmesh();
    b.Torus(Place({-0.8f, 0.92f, 0.1f}, {1.45f, 1.45f, 1.45f}, {90, 0, 0}), SCREEN, 0.03f, 16, 4);
    b.Box(Place({1.4f, 0.75f, -0.64f}, {0.3f, 0.08f, 0.02f}), GLOW); // the cross
    b.Box(Place({1.4f, 0.75f, -0.64f}, {0.08f, 0.3f, 0.02f}), GLOW);
    b.Sphere(Place({-0.8f, 0.6f, -0.9f}, {0.1f, 0.08f, 0.1f}), GLOW, 1);
}

// A room's floor strip, one unit square: a dark frame (part 0) round a band (part 1) that the room
// recolours with its state.
void RoomStrip(MeshBuilder& b)
{
    b.Box(Place({0, 0.04f, 0}, {1.0f, 0.08f, 1.0f}), DARK); // stands proud of the deck tiles
    b.NextSubmesh();
    b.Box(Place({0, 0.085f, 0}, {0.92f, 0.02f, 0.7f}), vec4(1));
}

// The engine room's reactor core: a ring-braced drum on a base, with feed pipes.
void EngineCore(MeshBuilder& b)
{
    b.Cylinder(Place({0, 0.15f, 0}, {2.2f, 0.3f, 2.2f}), HULL_DARK, 12);
    b.Cylinder(Place({0, 1.0f, 0}, {1.5f, 1.4f, 1.5f}), HULL, 12);
    for (float y : {0.55f, 1.0f, 1.45f})
        b.Torus(Place({0, y, 0}, {1.6f, 1.0f, 1.6f}), ORANGE, 0.04f, 16, 4);
    b.Cylinder(Place({0, 1.8f, 0}, {0.9f, 0.2f, 0.9f}), DARK, 12);
    for (float side : {-1.0f, 1.0f})
        b.Box(Place({side * 1.1f, 0.5f, 0.4f}, {0.6f, 0.18f, 0.18f}), HULL_DARK);
    b.NextSubmesh();
    b.Cylinder(Place({0, 1.92f, 0}, {0.6f, 0.06f, 0.6f}), vec4(1.0f, 0.55f, 0.2f, 1), 12); // core glow
}

// An open ore crate of the engine room; a band in the kind's colour says what goes in.
void PileCrate(MeshBuilder& b, const std::string& kind)
{
    const vec4 wood{0.4f, 0.42f, 0.46f, 1};
    b.Box(Place({0, 0.04f, 0}, {0.9f, 0.08f, 0.9f}), Shade(wood, 0.8f));
    for (float side : {-1.0f, 1.0f})
    {
        b.Box(Place({side * 0.43f, 0.22f, 0}, {0.06f, 0.36f, 0.9f}), wood);
        b.Box(Place({0, 0.22f, side * 0.43f}, {0.9f, 0.36f, 0.06f}), wood);
    }
    b.Box(Place({0, 0.3f, 0.465f}, {0.6f, 0.1f, 0.02f}), KindColor(kind));
}

// One unit of ore in flight or stacked in a crate: a small chunk of the kind's shape on a rock lump.
void ResourceUnit(MeshBuilder& b, const std::string& kind)
{
    b.Octahedron(Place({0, 0.08f, 0}, {0.22f, 0.16f, 0.2f}, {0, 20, 0}), ROCK);
    KindElement(b, kind, vec3(0, 0.02f, 0), 0.26f, 40.0f, KindColor(kind));
}

void Pad(MeshBuilder& b, vec4 accent)
{
    b.Cylinder(Place({0, 0.04f, 0}, {3.0f, 0.08f, 3.0f}), vec4(0.3f, 0.32f, 0.36f, 1), 16);
    b.Torus(Place({0, 0.1f, 0}, {2.7f, 1.0f, 2.7f}), accent, 0.035f, 20, 4);
    b.Cylinder(Place({0, 0.1f, 0}, {1.2f, 0.04f, 1.2f}), accent, 12);
}

// The shuttle's landing pad: a hexagonal plate with a ring, a cross of guide lights and corner lamps.
void ShuttlePad(MeshBuilder& b)
{
    b.Cylinder(Place({0, 0.05f, 0}, {4.6f, 0.1f, 4.6f}), vec4(0.3f, 0.32f, 0.36f, 1), 6);
    b.Torus(Place({0, 0.11f, 0}, {4.0f, 1.0f, 4.0f}), HAZARD, 0.03f, 24, 4);
    for (int i = 0; i < 4; ++i)
    {
        b.Box(Place({0, 0.11f, 0}, {0.2f, 0.01f, 3.2f}, {0, 45.0f + 90.0f * i, 0}), Shade(HAZARD, 0.8f));
        float a = TAU * (i + 0.5f) / 4.0f;
        b.Cylinder(Place({std::cos(a) * 2.1f, 0.25f, std::sin(a) * 2.1f}, {0.18f, 0.4f, 0.18f}), DARK, 6);
        b.Sphere(Place({std::cos(a) * 2.1f, 0.5f, std::sin(a) * 2.1f}, {0.16f, 0.12f, 0.16f}), GLOW, 1);
    }
}

// The shuttle's exhaust flame behind its body (it faces +z), meant for an additive material.
void ShuttleThruster(MeshBuilder& b)
{
    for (float side : {-1.0f, 1.0f})
    {
        b.Cylinder(Place({side * 1.2f, 0.4f, -1.9f}, {0.34f, 1.2f, 0.34f}, {-90, 0, 0}),
                   vec4(1.0f, 0.6f, 0.25f, 1), 8, 1.0f, 0.0f);
        b.Cylinder(Place({side * 1.2f, 0.4f, -1.65f}, {0.2f, 0.6f, 0.2f}, {-90, 0, 0}),
                   vec4(0.8f, 0.9f, 1.0f, 1), 8, 1.0f, 0.0f);
    }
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
        {"AstronautJetpack", [](MeshBuilder& m) { Jetpack(m); }},
        {"AstronautTorso", AstronautTorsoWithJetpack},
        {"AstronautArm", [](MeshBuilder& m) { AstronautArm(m); }},
        {"AstronautLeg", [](MeshBuilder& m) { AstronautLeg(m); }},
        {"AstronautGun", AstronautGun},
        {"AstronautJetpackFlame", AstronautJetpackFlame},
        {"ShipHull", ShipHull},
        {"HullWall", HullWall},
        {"InteriorWall", InteriorWall},
        {"DoorFrame", DoorFrame},
        {"DoorPanel", DoorPanel},
        {"MachineBroken", MachineBroken},
        {"MachineRepaired", MachineRepaired},
        {"RoomBroken", RoomBroken},
        {"RoomRepaired", RoomRepaired},
        {"MedBayBroken", MedBayBroken},
        {"MedBayRepaired", MedBayRepaired},
        {"RoomStrip", RoomStrip},
        {"ExitSign", ExitSign},
        {"EngineCore", EngineCore},
        {"ShuttlePad", ShuttlePad},
        {"ShipEngines",
         Engines}, // apart from the hull, so the view can fade them while they hide the astronaut
        {"ShuttleThruster", ShuttleThruster},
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
    else if (StartsWith(name, "PileCrate_"))
        PileCrate(b, name.substr(10));
    else if (StartsWith(name, "ResourceUnit_"))
        ResourceUnit(b, name.substr(13));
    else
        Primitive(b, name);
    return b.Build();
}
