// The procedural meshes: every built-in name builds, geometry is sound, the resource looks grow with the
// stage and differ by shape between kinds, and the ship's pieces fit the way the level uses them.

#include "platform/render/Mesh.h"
#include "render/MeshData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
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

namespace
{
std::multiset<std::tuple<int, int, int>> Corners(const MeshData& m)
{
    std::multiset<std::tuple<int, int, int>> corners;
    for (const MeshVertex& v : m.Vertices)
        corners.insert({static_cast<int>(std::lround(v.Position.x * 100.0f)),
                        static_cast<int>(std::lround(v.Position.y * 100.0f)),
                        static_cast<int>(std::lround(v.Position.z * 100.0f))});
    return corners;
}
} // namespace

TEST(MeshDataTest, ShipPiecesAreFiniteAndTheLitPartsAreTheirOwnSlot)
{
    // name, parts the level gives materials to, whether it stands on y = 0
    const std::vector<std::tuple<std::string, size_t, bool>> pieces = {
        {"ShipHull", 1, false},        {"HullWall", 1, true},       {"InteriorWall", 1, true},
        {"DoorFrame", 1, true},        {"DoorPanel", 1, true},      {"MachineBroken", 2, true},
        {"MachineRepaired", 2, true},  {"RoomBroken", 2, true},     {"RoomRepaired", 2, true},
        {"RoomStrip", 2, true},        {"EngineCore", 2, true},     {"ShuttlePad", 1, true},
        {"MedBayBroken", 2, true},     {"MedBayRepaired", 2, true}, {"ExitSign", 1, false},
        {"ShuttleThruster", 1, false}, {"PileCrate_IRON", 1, true}, {"ResourceUnit_PLATINUM", 1, true}};
    for (const auto& [name, parts, grounded] : pieces)
    {
        MeshData m = BuildBuiltInMesh(name);
        ASSERT_GT(m.TriangleCount(), 0u) << name;
        EXPECT_EQ(m.Submeshes.size(), parts) << name;
        for (const Submesh& s : m.Submeshes)
            EXPECT_GT(s.IndexCount, 0u) << name;
        for (const MeshVertex& v : m.Vertices)
            ASSERT_TRUE(std::isfinite(v.Position.x) && std::isfinite(v.Position.y) &&
                        std::isfinite(v.Position.z))
                << name;
        if (grounded)
        {
            EXPECT_NEAR(m.BoundsMin().y, 0.0f, 0.02f) << name << " floats or sinks";
        }
    }
}

TEST(MeshDataTest, BrokenAndRepairedLooksDifferInShapeNotOnlyInColour)
{
    for (const auto& [broken, repaired] :
         {std::pair{"MachineBroken", "MachineRepaired"}, std::pair{"RoomBroken", "RoomRepaired"}})
    {
        MeshData a = BuildBuiltInMesh(broken), b = BuildBuiltInMesh(repaired);
        EXPECT_NE(Corners(a), Corners(b)) << broken << " and " << repaired << " share their geometry";
        // Not a few moved vertices either: most of the broken look is gone once repaired.
        std::multiset<std::tuple<int, int, int>> both, ca = Corners(a), cb = Corners(b);
        std::set_intersection(ca.begin(), ca.end(), cb.begin(), cb.end(), std::inserter(both, both.begin()));
        EXPECT_LT(both.size(), ca.size() * 3 / 4) << broken;
    }
}

TEST(MeshDataTest, WallSegmentsSpanTheUnitBoxTheirCollidersUse)
{
    // The level scales each segment and its size-1 box collider together, so the drawn wall must run
    // exactly the collider's length and height; its rim may stand a little proud of the faces.
    for (const char* name : {"HullWall", "InteriorWall"})
    {
        MeshData m = BuildBuiltInMesh(name);
        EXPECT_NEAR(m.BoundsMin().x, -0.5f, 1e-4f) << name;
        EXPECT_NEAR(m.BoundsMax().x, 0.5f, 1e-4f) << name;
        EXPECT_NEAR(m.BoundsMin().y, 0.0f, 1e-4f) << name;
        EXPECT_NEAR(m.BoundsMax().y, 1.0f, 1e-3f) << name;
        EXPECT_GE(m.BoundsMax().z, 0.5f) << name;
        EXPECT_LE(m.BoundsMax().z, 0.7f) << name;
    }
}

TEST(MeshDataTest, FlyingUnitsAndCratesComeInEveryKindAndUnitsFitInACrate)
{
    std::set<std::pair<uint32_t, int>> shapes;
    for (const char* kind :
         {"IRON", "NICKEL", "GOLD", "PLATINUM", "TIME_CRYSTAL", "QUANTUORIUM", "INFINITYUM"})
    {
        MeshData unit = BuildBuiltInMesh(std::string("ResourceUnit_") + kind);
        MeshData crate = BuildBuiltInMesh(std::string("PileCrate_") + kind);
        ASSERT_GT(crate.TriangleCount(), 0u) << kind;
        glm::vec3 size = unit.BoundsMax() - unit.BoundsMin();
        EXPECT_LT(std::max(size.x, size.z), 0.45f) << kind << ": four units sit side by side in a crate";
        int tallness = static_cast<int>(size.y / std::max(size.x, size.z) * 100.0f);
        EXPECT_TRUE(shapes.insert({unit.TriangleCount(), tallness}).second)
            << kind << " looks like another kind";
    }
}

// What glows tells the pieces apart in the dark: the ore of every node and the ship's lit screens and
// portholes glow, the rock under the ore and the hull plating do not, and no colour asks for more
// than full glow.
TEST(MeshDataTest, OreScreensAndPortholesGlowWhileRockAndPlatingDoNot)
{
    auto glowShare = [](const std::string& name)
    {
        const MeshData m = BuildBuiltInMesh(name);
        size_t glowing = 0;
        for (const MeshVertex& v : m.Vertices)
        {
            EXPECT_LE(v.Color.w, 2.0f) << name;
            glowing += v.Color.w > 1.0f ? 1 : 0;
        }
        return static_cast<double>(glowing) / static_cast<double>(std::max<size_t>(m.Vertices.size(), 1));
    };
    for (const char* kind : {"IRON", "NICKEL", "GOLD", "PLATINUM"})
    {
        const std::string node = std::string("Node_") + kind + "_3";
        const double share = glowShare(node);
        EXPECT_GT(share, 0.3) << node << ": the ore glows";
        EXPECT_LT(share, 1.0) << node << ": the rock base does not";
    }
    EXPECT_GT(glowShare("HullWall"), 0.0) << "portholes";
    EXPECT_LT(glowShare("HullWall"), 0.5) << "plating";
    EXPECT_GT(glowShare("MachineRepaired"), 0.0) << "screens and lamps";
    EXPECT_EQ(glowShare("Ground"), 0.0);
}
