/*
 * Keeps the catalogue of mesh names that data may use and checks loaded names against it. The list
 * is a fixed set plus names generated per resource kind, built once and then shared by the lookup,
 * the loader and its error text. Only names are handled here, no geometry.
 */
#include "platform/render/Mesh.h"

#include "platform/data/Fields.h"

#include <algorithm>

namespace
{
// The resource looks: one shape family per kind, three stages each (1 = nearly mined out, 3 = full).
constexpr const char* NODE_KINDS[] = {"IRON",         "NICKEL",      "GOLD",      "PLATINUM",
                                      "TIME_CRYSTAL", "QUANTUORIUM", "INFINITYUM"};

// Yields 82 names: 40 fixed ones, then six for each of the seven kinds. A new entry in NODE_KINDS
// therefore makes six more names acceptable in data.
std::vector<std::string> MakeMeshNames()
{
    std::vector<std::string> names = {"Cube",
                                      "Sphere",
                                      "Cylinder",
                                      "Cone",
                                      "Quad",
                                      "Plane",
                                      "Capsule",
                                      "Torus",
                                      "AstronautBody",
                                      "AstronautHelmet",
                                      "AstronautVisor",
                                      "AstronautBackpack",
                                      "AstronautJetpack",
                                      "AstronautTorso",
                                      "AstronautArm",
                                      "AstronautLeg",
                                      "AstronautGun",
                                      "AstronautJetpackFlame",
                                      "ShipHull",
                                      "StashPad",
                                      "UpgradePad",
                                      "Ground",
                                      "Starfield",
                                      "Shuttle",
                                      "ShuttlePad",
                                      "ShipEngines",
                                      "ShuttleThruster",
                                      "HullWall",
                                      "InteriorWall",
                                      "DoorFrame",
                                      "DoorPanel",
                                      "MachineBroken",
                                      "MachineRepaired",
                                      "RoomBroken",
                                      "RoomRepaired",
                                      "MedBayBroken",
                                      "MedBayRepaired",
                                      "RoomStrip",
                                      "ExitSign",
                                      "EngineCore"};
    for (const char* kind : NODE_KINDS)
    {
        // Stages count from 1, so IRON gives Node_IRON_1 to Node_IRON_3 and there is no stage 0.
        for (int stage = 1; stage <= 3; ++stage)
            names.push_back(fmt::format("Node_{}_{}", kind, stage));
        names.push_back(fmt::format("Pickup_{}", kind));
        names.push_back(fmt::format("PileCrate_{}", kind));
        names.push_back(fmt::format("ResourceUnit_{}", kind));
    }
    return names;
}
} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Later calls return the same vector without building it again.
const std::vector<std::string>& Mesh::BuiltInNames()
{
    static const std::vector<std::string> names = MakeMeshNames();
    return names;
}

// A linear search for the whole name, case included: "Cube" is found, "cube" is not, and neither
// is the empty string.
bool Mesh::IsBuiltIn(std::string_view name)
{
    const auto& names = BuiltInNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Rejects bad data while loading, with the accepted names in the message, so a misspelt mesh is
// reported at its path in the data.
void FieldCodec<Mesh, void>::Load(const nlohmann::json& v, Mesh& out, LoadContext& ctx, const DataPath& path)
{
    if (!v.is_string())
        ctx.Fail(path, fmt::format("expected a mesh name, found {}", JsonTypeName(v)));
    std::string name = v.get<std::string>();
    // An empty name is let through on purpose, since the catalogue has no such entry and the
    // lookup alone would refuse it.
    if (!name.empty() && !Mesh::IsBuiltIn(name))
        ctx.Fail(path, fmt::format("unknown mesh '{}'; known meshes: {}", name,
                                   fmt::join(Mesh::BuiltInNames(), ", ")));
    // Assigned last, after both checks; the name is moved because it is not needed again.
    out = Mesh(std::move(name));
}
