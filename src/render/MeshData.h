#pragma once
// CPU-side geometry: flat-shaded triangles with a normal and a colour per vertex, split into submeshes
// (one per material slot). The built-in meshes are made here in code, so this part needs no GL.
// A colour's alpha above 1 makes that part glow: 1 + g shows g (0 to 1) of its colour unlit, whatever
// the light (screens, lamps, windows, ore glints); the drawn alpha stays at most 1.

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

struct MeshVertex
{
    glm::vec3 Position;
    glm::vec3 Normal;
    glm::vec4 Color;
};

// `c` glowing by `amount` (0 to 1), as described at the top.
inline glm::vec4 Glowing(glm::vec4 c, float amount)
{
    return glm::vec4(glm::vec3(c), 1.0f + amount);
}

struct Submesh
{
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
};

struct MeshData
{
    std::vector<MeshVertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<Submesh> Submeshes;

    uint32_t TriangleCount() const { return static_cast<uint32_t>(Indices.size() / 3); }
    // Axis-aligned bounds of every vertex (zero when empty).
    glm::vec3 BoundsMin() const;
    glm::vec3 BoundsMax() const;
};

// Builds meshes out of transformed primitives. Every triangle gets its own face normal (the low-poly
// look); for closed primitives the normal is turned away from the primitive's centre, so the result
// never depends on the winding the maths happened to produce.
class MeshBuilder
{
  public:
    MeshBuilder();

    // Starts the next submesh (material slot); the first one is open from the start.
    void NextSubmesh();

    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color, glm::vec3 outwardFrom);
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color); // normal from the winding
    // Unit primitives placed by `transform`, each centred on its local origin.
    void Box(const glm::mat4& transform, glm::vec4 color);
    void Sphere(const glm::mat4& transform, glm::vec4 color, int subdivisions = 1);
    // A prism or frustum along local y from -0.5 to 0.5; radii 0.5 scaled by top/bottom (0 = a cone).
    void Cylinder(const glm::mat4& transform, glm::vec4 color, int segments, float top = 1.0f,
                  float bottom = 1.0f);
    void Octahedron(const glm::mat4& transform, glm::vec4 color);
    // A ring in the local xz plane: major radius 0.5, tube radius `tube`.
    void Torus(const glm::mat4& transform, glm::vec4 color, float tube, int segments = 16, int sides = 6);
    // A flat rectangle in local xz, facing +y.
    void Quad(const glm::mat4& transform, glm::vec4 color);

    MeshData Build();

  private:
    MeshData m_Data;
};

// Placement helper: translate, rotate (Euler degrees, applied z, x, y), scale.
glm::mat4 Place(glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f),
                glm::vec3 eulerDegrees = glm::vec3(0.0f));

// The built-in mesh of this name (see Mesh::BuiltInNames); an empty mesh for an unknown name.
MeshData BuildBuiltInMesh(std::string_view name);
