/*
 * Connects colliders to their scene's PhysicsWorld: enabling one attaches it, disabling one
 * detaches it. Each shape reduces itself to a flat (x, z) footprint, which the world reads when it
 * builds the collider's shapes. The setters therefore go through Rebuild, which detaches and
 * attaches again.
 */
#include "platform/physics/Collider.h"

#include "platform/data/Fields.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ids rise in order of construction, and the world sorts trigger reports by them.
uint32_t g_NextColliderId = 1;
} // namespace

Collider::Collider() : m_Id(g_NextColliderId++) {}

void Collider::Describe(Fields<Collider>& f)
{
    f.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

const std::string& Collider::Tag() const
{
    return Object().Tag();
}
bool Collider::CompareTag(std::string_view tag) const
{
    return Object().CompareTag(tag);
}

void Collider::SetTrigger(bool trigger)
{
    // An unchanged value must return here, as a rebuild would end the current overlaps.
    if (isTrigger == trigger)
        return;
    isTrigger = trigger;
    Rebuild();
}

Rigidbody* Collider::AttachedRigidbody() const
{
    if (!m_Proxy)
        return nullptr;
    for (const SceneNode* n = &Node(); n; n = n->Parent())
        if (Rigidbody* rb = n->Object().GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled())
            return rb;
    return nullptr;
}

void Collider::Rebuild()
{
    if (!m_Proxy)
        return;
    PhysicsWorld& world = PhysicsWorld::Of(GetScene());
    // Detach must come first: Attach returns at once for a collider that still has a proxy.
    world.Detach(*this);
    world.Attach(*this);
}

void Collider::OnEnable()
{
    PhysicsWorld::Of(GetScene()).Attach(*this);
}
void Collider::OnDisable()
{
    PhysicsWorld::Of(GetScene()).Detach(*this);
}

// ---- shapes -------------------------------------------------------------------------------------

void SphereCollider::Describe(Fields<SphereCollider>& f)
{
    f.Base<Collider>().Field("radius", &SphereCollider::radius);
}

ColliderFootprint SphereCollider::Footprint() const
{
    ColliderFootprint fp;
    fp.Shape = ColliderFootprint::Kind::Circle;
    fp.Center = center;
    fp.Radius = radius;
    return fp;
}

void SphereCollider::SetRadius(float r)
{
    radius = r;
    Rebuild();
}

void BoxCollider::Describe(Fields<BoxCollider>& f)
{
    f.Base<Collider>().Field("size", &BoxCollider::size);
}

ColliderFootprint BoxCollider::Footprint() const
{
    ColliderFootprint fp;
    fp.Shape = ColliderFootprint::Kind::Box;
    fp.Center = center;
    // A size of (-2, 5, 4) gives (1, 2): the sign and the height drop out.
    fp.HalfExtents = glm::vec2(std::abs(size.x), std::abs(size.z)) * 0.5f;
    return fp;
}

void BoxCollider::SetSize(const glm::vec3& s)
{
    size = s;
    Rebuild();
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f)
{
    f.Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

ColliderFootprint CapsuleCollider::Footprint() const
{
    ColliderFootprint fp;
    fp.Center = center;
    fp.Radius = radius;
    if (direction == 1)
        return fp; // standing up: a circle
    fp.Shape = ColliderFootprint::Kind::Capsule;
    // The height includes both round ends: height 2 and radius 0.5 give 0.5. If the height is
    // under twice the radius, the clamp leaves a circle.
    fp.HalfLength = std::max(0.0f, height * 0.5f - radius);
    fp.AlongZ = direction == 2;
    return fp;
}
