/*
 * Turns simple shapes into flat-shaded triangle lists. The shape methods compute points in a
 * unit-sized local space, move them through the given matrix and pass them to Triangle with a
 * point that lies behind the surface. Triangle alone appends vertices and indices, and it counts
 * them into the last submesh, so NextSubmesh must be called before the parts that belong to the
 * new slot. Build hands over the result and leaves the builder ready for another mesh.
 */
#include "render/MeshData.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <map>

namespace
{
constexpr float TAU = 6.2831853f;

glm::vec3 Apply(const glm::mat4& m, glm::vec3 p)
{
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

using Tri = std::array<glm::vec3, 3>;

// Starts from the 20 faces of an icosahedron and cuts each into four per pass, so 1 subdivision
// gives 80 triangles and 2 give 320. The points lie on a sphere of radius 1; Sphere halves them.
std::vector<Tri> Icosphere(int subdivisions)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const int f[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::vector<Tri> tris;
    for (auto& face : f)
        tris.push_back({glm::normalize(v[face[0]]), glm::normalize(v[face[1]]), glm::normalize(v[face[2]])});
    for (int s = 0; s < subdivisions; ++s)
    {
        std::vector<Tri> next;
        for (const Tri& tr : tris)
        {
            // The sum of two unit vectors points at the middle of their edge, so normalising it
            // lifts the midpoint onto the sphere.
            glm::vec3 ab = glm::normalize(tr[0] + tr[1]), bc = glm::normalize(tr[1] + tr[2]),
                      ca = glm::normalize(tr[2] + tr[0]);
            next.push_back({tr[0], ab, ca});
            next.push_back({tr[1], bc, ab});
            next.push_back({tr[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        tris.swap(next);
    }
    return tris;
}
} // namespace

glm::vec3 MeshData::BoundsMin() const
{
    if (Vertices.empty())
        return glm::vec3(0.0f);
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    glm::vec3 m = Vertices[0].Position;
    for (const MeshVertex& v : Vertices)
        m = glm::min(m, v.Position);
    return m;
}

glm::vec3 MeshData::BoundsMax() const
{
    if (Vertices.empty())
        return glm::vec3(0.0f);
    glm::vec3 m = Vertices[0].Position;
    for (const MeshVertex& v : Vertices)
        m = glm::max(m, v.Position);
    return m;
}

glm::mat4 Place(glm::vec3 position, glm::vec3 scale, glm::vec3 eulerDegrees)
{
    glm::vec3 r = glm::radians(eulerDegrees);
    // The rightmost factor acts first, here and in the matrix product below: scale, then z, x and
    // y turns, then the move. Angles of {90, 0, 0} lay a cylinder's y axis along +z.
    glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                  glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), scale);
}

MeshBuilder::MeshBuilder()
{
    // Triangle adds to Submeshes.back(), so one must exist from the start.
    m_Data.Submeshes.push_back({});
}

void MeshBuilder::NextSubmesh()
{
    m_Data.Submeshes.push_back({static_cast<uint32_t>(m_Data.Indices.size()), 0});
}

// For a (0, 0, 0), b (1, 0, 0), c (0, 0, 1) the cross product points to -y. With outwardFrom at
// (0, -1, 0) the dot product is -1, so the normal becomes +y and b and c trade places.
void MeshBuilder::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color, glm::vec3 outwardFrom)
{
    glm::vec3 n = glm::cross(b - a, c - a);
    float length = glm::length(n);
    // Must come before the division, which would give NaN normals. A cone relies on it: with top
    // at 0 its cap and half its wall triangles collapse.
    if (length < 1e-12f)
        return; // degenerate: nothing to see
    n /= length;
    if (glm::dot(n, (a + b + c) / 3.0f - outwardFrom) < 0.0f)
    {
        n = -n;
        std::swap(b, c); // keep the winding counter-clockwise seen from outside, for whoever culls
    }
    // Vertices aren't shared between triangles, since neighbours need their own normals.
    uint32_t base = static_cast<uint32_t>(m_Data.Vertices.size());
    for (glm::vec3 p : {a, b, c})
        m_Data.Vertices.push_back({p, n, color});
    for (uint32_t i = 0; i < 3; ++i)
        m_Data.Indices.push_back(base + i);
    m_Data.Submeshes.back().IndexCount += 3;
}

// The reference point sits one normal behind the centroid, so the other overload never flips the
// winding.
void MeshBuilder::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color)
{
    glm::vec3 n = glm::cross(b - a, c - a);
    Triangle(a, b, c, color, (a + b + c) / 3.0f - n);
}

void MeshBuilder::Box(const glm::mat4& m, glm::vec4 color)
{
    glm::vec3 c = Apply(m, glm::vec3(0.0f));
    glm::vec3 p[8];
    // Bits 0, 1 and 2 of i choose the side in x, y and z: corner 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        p[i] = Apply(m, glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    // Each row walks round its face, so the two triangles cut along the first diagonal cover it.
    // The winding may differ from row to row, as Triangle settles it.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces)
    {
        Triangle(p[f[0]], p[f[1]], p[f[2]], color, c);
        Triangle(p[f[0]], p[f[2]], p[f[3]], color, c);
    }
}

void MeshBuilder::Sphere(const glm::mat4& m, glm::vec4 color, int subdivisions)
{
    glm::vec3 c = Apply(m, glm::vec3(0.0f));
    for (const Tri& t : Icosphere(subdivisions))
        Triangle(Apply(m, t[0] * 0.5f), Apply(m, t[1] * 0.5f), Apply(m, t[2] * 0.5f), color, c);
}

void MeshBuilder::Cylinder(const glm::mat4& m, glm::vec4 color, int segments, float top, float bottom)
{
    glm::vec3 c = Apply(m, glm::vec3(0.0f));
    glm::vec3 topCentre = Apply(m, {0, 0.5f, 0}), bottomCentre = Apply(m, {0, -0.5f, 0});
    for (int i = 0; i < segments; ++i)
    {
        // TAU * i is already a float, so the division by segments doesn't truncate.
        float a0 = TAU * i / segments, a1 = TAU * (i + 1) / segments;
        glm::vec3 d0(std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f),
            d1(std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f);
        glm::vec3 t0 = Apply(m, d0 * top + glm::vec3(0, 0.5f, 0)),
                  t1 = Apply(m, d1 * top + glm::vec3(0, 0.5f, 0));
        glm::vec3 b0 = Apply(m, d0 * bottom - glm::vec3(0, 0.5f, 0)),
                  b1 = Apply(m, d1 * bottom - glm::vec3(0, 0.5f, 0));
        Triangle(b0, b1, t1, color, c);
        Triangle(b0, t1, t0, color, c);
        Triangle(topCentre, t0, t1, color, c);
        Triangle(bottomCentre, b1, b0, color, c);
    }
}

void MeshBuilder::Octahedron(const glm::mat4& m, glm::vec4 color)
{
    glm::vec3 c = Apply(m, glm::vec3(0.0f));
    glm::vec3 axis[6] = {{0.5f, 0, 0},  {-0.5f, 0, 0}, {0, 0.5f, 0},
                         {0, -0.5f, 0}, {0, 0, 0.5f},  {0, 0, -0.5f}};
    // One end of each axis per face: 2 x 2 x 2 gives the eight.
    for (int x = 0; x < 2; ++x)
        for (int y = 2; y < 4; ++y)
            for (int z = 4; z < 6; ++z)
                Triangle(Apply(m, axis[x]), Apply(m, axis[y]), Apply(m, axis[z]), color, c);
}

void MeshBuilder::Torus(const glm::mat4& m, glm::vec4 color, float tube, int segments, int sides)
{
    for (int i = 0; i < segments; ++i)
    {
        float a0 = TAU * i / segments, a1 = TAU * (i + 1) / segments;
        glm::vec3 c0(std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f),
            c1(std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f);
        for (int j = 0; j < sides; ++j)
        {
            float b0 = TAU * j / sides, b1 = TAU * (j + 1) / sides;
            auto at = [&](glm::vec3 centre, float b)
            {
                glm::vec3 out = glm::normalize(centre);
                return Apply(m, centre + out * std::cos(b) * tube + glm::vec3(0, std::sin(b) * tube, 0));
            };
            // The ring's own centre won't do as reference, because the inner side of the tube
            // faces it. The middle of this stretch of tube lies behind all its facets.
            glm::vec3 mid = Apply(m, (c0 + c1) * 0.5f);
            Triangle(at(c0, b0), at(c1, b0), at(c1, b1), color, mid);
            Triangle(at(c0, b0), at(c1, b1), at(c0, b1), color, mid);
        }
    }
}

void MeshBuilder::Quad(const glm::mat4& m, glm::vec4 color)
{
    glm::vec3 p[4] = {Apply(m, {-0.5f, 0, -0.5f}), Apply(m, {0.5f, 0, -0.5f}), Apply(m, {0.5f, 0, 0.5f}),
                      Apply(m, {-0.5f, 0, 0.5f})};
    // Taken through the matrix too, so the face stays on the local +y side however the quad is
    // turned.
    glm::vec3 below = Apply(m, {0, -1, 0});
    Triangle(p[0], p[1], p[2], color, below);
    Triangle(p[0], p[2], p[3], color, below);
}

MeshData MeshBuilder::Build()
{
    MeshData out = std::move(m_Data);
    // A moved-from vector has no promised content, so the data is reset and a first submesh opened
    // again, as in the constructor.
    m_Data = MeshData{};
    m_Data.Submeshes.push_back({});
    return out;
}
