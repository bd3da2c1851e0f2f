/*
 * Turns a body's authored settings and the game's pushes into state the physics world consumes.
 * Constraint lists in data become one bit set, forces add up in a pending velocity change, and
 * enabling or disabling the component adds it to or removes it from the scene's world. Nothing
 * here moves the body.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

#include <array>
#include <utility>

namespace
{
constexpr std::array<std::pair<const char*, RigidbodyConstraints>, 10> CONSTRAINT_NAMES{{
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
}};

// Compares the entry with the table by exact, case-sensitive name. No value is returned after
// Fail, so this relies on Fail not coming back.
RigidbodyConstraints ConstraintByName(const nlohmann::json& v, LoadContext& ctx, const DataPath& path)
{
    if (v.is_string())
        for (const auto& [name, flag] : CONSTRAINT_NAMES)
            if (v.get<std::string>() == name)
                return flag;
    std::vector<const char*> names;
    for (const auto& entry : CONSTRAINT_NAMES)
        names.push_back(entry.first);
    ctx.Fail(path,
             fmt::format("expected one of {}, found {}", fmt::join(names, ", "),
                         v.is_string() ? "'" + v.get<std::string>() + "'" : std::string(JsonTypeName(v))));
}
} // namespace

// Constraints are written as a list of flag names, e.g. ["FreezePositionY", "FreezeRotation"].
template <> struct FieldCodec<RigidbodyConstraints> : PlainCopy<RigidbodyConstraints>
{
    static void Load(const nlohmann::json& v, RigidbodyConstraints& out, LoadContext& ctx,
                     const DataPath& path)
    {
        if (!v.is_array())
            ctx.Fail(path, fmt::format("expected a list of constraint names, found {}", JsonTypeName(v)));
        // Starting from None makes the list replace earlier flags, and an empty list clears them.
        // Flags are OR-ed, so repeats are harmless: FreezePositionY (4) with FreezeRotation (112)
        // gives 116.
        out = RigidbodyConstraints::None;
        for (size_t i = 0; i < v.size(); ++i)
            out = out | ConstraintByName(v[i], ctx, DataPath(path, i));
    }
};

void Rigidbody::Describe(Fields<Rigidbody>& f)
{
    f.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("constraints", &Rigidbody::constraints);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode)
{
    const float step = GetEngine().Clock().FixedDeltaTime();
    // A zero or negative mass counts as 1, which keeps the divisions below finite and the push in
    // its own direction.
    const float m = mass > 0.0f ? mass : 1.0f;
    switch (mode)
    {
    case ForceMode::Force:
        m_PendingChange += force * step / m;
        break;
    case ForceMode::Acceleration:
        m_PendingChange += force * step;
        break;
    case ForceMode::Impulse:
        m_PendingChange += force / m;
        break;
    case ForceMode::VelocityChange:
        m_PendingChange += force;
        break;
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints c)
{
    // Stored before the call, so the world reads the new flags from the body. Without a proxy only
    // the field changes. Writing the public field directly skips this notice.
    constraints = c;
    if (m_Proxy)
        PhysicsWorld::Of(GetScene()).ConstraintsChanged(*this);
}

bool Rigidbody::FollowsNode() const
{
    // Both ground bits are needed (2 | 8 = 10): FreezePosition (14) passes, FreezePositionX alone
    // does not, and the Y flag has no say.
    return HasAll(constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
}

glm::vec3 Rigidbody::Position() const
{
    return Node().Position();
}

void Rigidbody::OnEnable()
{
    PhysicsWorld::Of(GetScene()).Add(*this);
}
void Rigidbody::OnDisable()
{
    PhysicsWorld::Of(GetScene()).Remove(*this);
}
