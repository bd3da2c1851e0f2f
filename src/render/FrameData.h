#pragma once
// What one frame draws, gathered from the scene without touching GL: mesh draws for batching, and
// ready-made vertices for everything flat (world sprites, labels and lines; the canvas).

#include "render/Batching.h"

#include <glm/glm.hpp>

#include <vector>

struct QuadVertex
{
    glm::vec3 Position;
    glm::vec2 Uv;
    glm::vec4 Color;
};

struct ParticleInstance
{
    glm::vec4 PositionSize;
    glm::vec4 Color;
};

class Camera;

// Another camera's view shown in a rectangle of a screen canvas (a minimap): drawn once the canvas has
// drawn FirstVertex of its vertices, so what comes later in the hierarchy draws over it.
struct CanvasView
{
    size_t FirstVertex = 0;
    glm::vec2 Min{0.0f}, Max{0.0f}; // canvas units
    const Camera* ViewCamera = nullptr;
    glm::vec4 Background{0.0f, 0.0f, 0.0f, 1.0f};
};

struct FrameData
{
    std::vector<DrawItem> Meshes;
    std::vector<QuadVertex> WorldAlpha; // far to near
    std::vector<QuadVertex> WorldAdditive;
    std::vector<QuadVertex> WorldOnTop; // far to near, drawn last, over the world, by alpha
    std::vector<ParticleInstance> ParticlesAlpha;
    std::vector<ParticleInstance> ParticlesAdditive;
    std::vector<ParticleInstance> Shadows; // contact shadows: centre and radius, colour and opacity
    std::vector<QuadVertex> Canvas;        // canvas units, origin at the centre, in drawing order
    std::vector<CanvasView> Views;         // in drawing order

    void Clear()
    {
        Meshes.clear();
        WorldAlpha.clear();
        WorldAdditive.clear();
        WorldOnTop.clear();
        ParticlesAlpha.clear();
        ParticlesAdditive.clear();
        Shadows.clear();
        Canvas.clear();
        Views.clear();
    }
};

// Appends the two triangles of a quad given its corners counter-clockwise from the bottom-left and its
// atlas rectangle (u0, v0 top-left, u1, v1).
void AppendQuad(std::vector<QuadVertex>& out, const glm::vec3 corners[4], const glm::vec4& uv,
                const glm::vec4& color);
