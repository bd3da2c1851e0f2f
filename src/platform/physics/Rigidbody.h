#pragma once
// A rigid body moving on the ground plane. The physics world integrates its (x, z) motion, stops it at
// solid colliders and reports its trigger overlaps; the vertical component of its velocity is kept
// here and moves the scene node's height directly (there is no ground to fall onto).
//
// Velocity set by the game takes effect in the next physics step. A queued change (AddForce) is
// applied inside the next simulation step, after the physics-step handlers; until then Velocity()
// does not include it, afterwards it does.
//
// Constraint flags: a frozen position axis does not move. A body with both ground axes (x and z)
// frozen follows its scene node instead: moving the node (or a parent of it) moves the body, which
// still enters and leaves trigger volumes. Moving the node of a free body teleports it.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <cstdint>

template <class T> class Fields;
struct BodyProxy;

enum class RigidbodyConstraints : uint8_t
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
// True when every flag of `flags` is set in `set`.
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags)
{
    return (set & flags) == flags;
}

enum class ForceMode
{
    Force,         // mass-dependent, over the step
    Acceleration,  // mass-independent, over the step
    Impulse,       // mass-dependent, at once
    VelocityChange // mass-independent, at once
};

class Rigidbody : public Component
{
  public:
    float mass = 1.0f;
    float drag = 0.0f; // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = false; // pulls the vertical velocity down at GRAVITY
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    static constexpr float GRAVITY = 9.81f;

    static void Describe(Fields<Rigidbody>& f);

    glm::vec3 Velocity() const { return m_Velocity; }
    void SetVelocity(const glm::vec3& v) { m_Velocity = v; }
    // Queued; applied in the next simulation step (see above).
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    glm::vec3 PendingVelocityChange() const { return m_PendingChange; }

    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints c);
    bool FollowsNode() const;

    glm::vec3 Position() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    glm::vec3 m_Velocity{0.0f};
    glm::vec3 m_PendingChange{0.0f};
    BodyProxy* m_Proxy = nullptr;
};
