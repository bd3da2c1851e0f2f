#pragma once
// Colliders: ground-plane footprints (circle, box, capsule) that stop bodies or, as triggers, report
// overlaps. The game moves on the ground plane, so a collider is its shape seen from above; its height
// is ignored.
//
// A collider belongs to the nearest enabled Rigidbody on its object or its parents and moves with it;
// without one it is static and follows its own scene node (moving the node moves it).
//
// Trigger enter and leave: after each physics step every pair that began or stopped overlapping,
// where at least one of the two is a trigger and at least one moves with a body, is reported to the
// enabled components of both objects: OnTriggerEnter(other) / OnTriggerExit(other). The step's
// reports go out in scene order of the pairs, each first to the side whose collider was made first. Handlers
// may do anything (enable or disable colliders, move, activate, deactivate or destroy objects); what they
// change takes effect at once, and a pair they end is not reported to the side still waiting for it.
//
// Overlaps ended by the game rather than by movement end silently: disabling a collider, deactivating
// or destroying its object, or ignoring the collision of a pair removes its overlaps with no leave
// report to either side, and any report of that pair still waiting in the same step is dropped.
// Re-enabling (or restoring the pair) reports a fresh enter at the next step if they still overlap.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>

template <class T> class Fields;
class Rigidbody;
struct ColliderProxy;

// A footprint in the collider's own node space, on its local (x, z) plane.
struct ColliderFootprint
{
    enum class Kind
    {
        Circle, // Radius around Center
        Box,    // HalfExtents (x, z) around Center
        Capsule // two circles of Radius at Center ± HalfLength along the local x (or z) axis, and the box
                // between
    };
    Kind Shape = Kind::Circle;
    glm::vec3 Center{0.0f};
    glm::vec2 HalfExtents{0.5f}; // Box
    float Radius = 0.5f;         // Circle, Capsule
    float HalfLength = 0.0f;     // Capsule: half the distance between the two end centres
    bool AlongZ = false;         // Capsule: its axis is the local z axis rather than x
};

class Collider : public Component
{
  public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};

    static void Describe(Fields<Collider>& f);

    // The other side of a trigger report: its object's name and tag.
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    bool IsTrigger() const { return isTrigger; }
    // Takes effect at once; current overlaps end silently and fresh ones are reported.
    void SetTrigger(bool trigger);
    // The body it moves with, or null for a static collider (or while disabled).
    Rigidbody* AttachedRigidbody() const;
    // Whether the physics world holds it now (enabled on an active object).
    bool IsAttached() const { return m_Proxy != nullptr; }

    // Its footprint in its node's space (before the node's scale).
    virtual ColliderFootprint Footprint() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // A number unique to this collider for the whole run (pairs are keyed by it).
    uint32_t Id() const { return m_Id; }

  protected:
    Collider();
    // Re-reads the shape after a change of its authored size.
    void Rebuild();

  private:
    friend class PhysicsWorld;
    uint32_t m_Id;
    ColliderProxy* m_Proxy = nullptr;
    uint32_t m_AttachSerial = 0; // changes on every attach and detach, so stale reports are dropped
};

// A sphere: a circle on the ground.
class SphereCollider : public Collider
{
  public:
    float radius = 0.5f;

    static void Describe(Fields<SphereCollider>& f);
    ColliderFootprint Footprint() const override;
    void SetRadius(float r);
};

// A box: its (x, z) rectangle on the ground.
class BoxCollider : public Collider
{
  public:
    glm::vec3 size{1.0f};

    static void Describe(Fields<BoxCollider>& f);
    ColliderFootprint Footprint() const override;
    void SetSize(const glm::vec3& s);
};

// A capsule: standing up (direction 1, the y axis) its footprint is a circle; lying along x (0) or
// z (2) it is a stadium of the given total height.
class CapsuleCollider : public Collider
{
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void Describe(Fields<CapsuleCollider>& f);
    ColliderFootprint Footprint() const override;
};
