// The procedural meshes: every built-in name builds, geometry is sound, and the resource looks grow
// with the stage and differ by shape between kinds.

#include "platform/render/Mesh.h"
#include "render/MeshData.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

TEST(MeshDataTest, EveryBuiltInMeshBuildsWithUnitNormalsAndIndicesInRange)
{
    for (const std::string& name : Mesh::BuiltInNames())
    {
        MeshData m = BuildBuiltInMesh(name);
        ASSERT_GT(m.TriangleCount(), 0u) << name;
        uint32_t covered = 0;
        for (const Submesh& s : m.Submeshes)
        {
            EXPECT_EQ(s.FirstIndex, covered) << name;
            covered += s.IndexCount;
        }
        EXPECT_EQ(covered, m.Indices.size()) << name;
        for (uint32_t i : m.Indices)
            ASSERT_LT(i, m.Vertices.size()) << name;
        for (const MeshVertex& v : m.Vertices)
            ASSERT_NEAR(glm::length(v.Normal), 1.0f, 1e-4f) << name;
    }
    EXPECT_EQ(BuildBuiltInMesh("Teapot").TriangleCount(), 0u);
}

TEST(MeshDataTest, ClosedPrimitivesHaveNormalsPointingOutwards)
{
    for (const char* name : {"Cube", "Sphere", "Cylinder", "Cone"})
    {
        MeshData m = BuildBuiltInMesh(name);
        for (size_t t = 0; t < m.Indices.size(); t += 3)
        {
            const MeshVertex& a = m.Vertices[m.Indices[t]];
            glm::vec3 centre =
                (a.Position + m.Vertices[m.Indices[t + 1]].Position + m.Vertices[m.Indices[t + 2]].Position) /
                3.0f;
            ASSERT_GT(glm::dot(a.Normal, centre), 0.0f) << name;
            // And the winding agrees with the normal, for anyone who culls back faces.
            glm::vec3 n = glm::cross(m.Vertices[m.Indices[t + 1]].Position - a.Position,
                                     m.Vertices[m.Indices[t + 2]].Position - a.Position);
            ASSERT_GT(glm::dot(n, a.Normal), 0.0f) << name;
        }
    }
}

TEST(MeshDataTest, ResourceNodesGrowWithTheStageAndStandOnTheGround)
{
    for (const char* kind :
         {"IRON", "NICKEL", "GOLD", "PLATINUM", "TIME_CRYSTAL", "QUANTUORIUM", "INFINITYUM"})
    {
        float previousWidth = 0.0f;
        for (int stage = 1; stage <= 3; ++stage)
        {
            MeshData m = BuildBuiltInMesh(std::string("Node_") + kind + "_" + std::to_string(stage));
            glm::vec3 size = m.BoundsMax() - m.BoundsMin();
            EXPECT_GT(size.x, previousWidth) << kind << " " << stage;
            EXPECT_NEAR(m.BoundsMin().y, 0.0f, 1e-4f) << kind;
            previousWidth = size.x;
        }
    }
}

TEST(MeshDataTest, EachKindHasItsOwnShapeNotOnlyItsOwnColour)
{
    // Compare the pickups (one piece of each kind's shape): triangle count and proportions.
    std::set<std::pair<uint32_t, int>> shapes;
    for (const char* kind :
         {"IRON", "NICKEL", "GOLD", "PLATINUM", "TIME_CRYSTAL", "QUANTUORIUM", "INFINITYUM"})
    {
        MeshData m = BuildBuiltInMesh(std::string("Pickup_") + kind);
        glm::vec3 size = m.BoundsMax() - m.BoundsMin();
        int tallness = static_cast<int>(size.y / std::max(size.x, size.z) * 10.0f);
        EXPECT_TRUE(shapes.insert({m.TriangleCount(), tallness}).second)
            << kind << " looks like another kind";
    }
}

TEST(MeshDataTest, TheHelmetDomeIsItsOwnPartSoItCanFadeAlone)
{
    MeshData helmet = BuildBuiltInMesh("AstronautHelmet");
    ASSERT_EQ(helmet.Submeshes.size(), 2u);
    EXPECT_GT(helmet.Submeshes[1].IndexCount, 0u);
}
