#pragma once
// The physics world of a scene, over a 2D engine on the ground plane: world (x, z) is the simulation's
// (x, y); heights stay with the scene nodes. Made the first time a body or collider of the scene wakes
// up, and plugged into the scene's fixed step.
//
// One step: bring every body and static collider to its scene node where the game moved the node;
// hand the bodies their velocities plus the queued changes; simulate; write the results back to the
// nodes; then deliver the step's trigger enters and leaves (see Collider.h). Nothing the game does is
// ever called from inside the simulation, so handlers may change the world freely.

#include "platform/scene/Scene.h"

#include <memory>

class Collider;
class Rigidbody;

class PhysicsWorld final : public IPhysicsWorld
{
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, made and plugged in on first use.
    static PhysicsWorld& Of(Scene& scene);

    void Step(float fixedDeltaTime) override;

    // While ignored, the two never collide nor overlap; their current overlap ends silently, and
    // restoring the pair reports a fresh enter if they still overlap.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

    // World units per simulation unit. The simulation moves a body at most 2 of its units per step,
    // so scenes with fast, large motion scale it up. Only while the world holds nothing.
    void SetLengthScale(float worldUnitsPerSimulationUnit);
    float LengthScale() const;

    // Pairs overlapping now (at least one a trigger).
    size_t OverlapCount() const;
    size_t BodyCount() const;

    // Called by the components themselves.
    void Attach(Collider& collider);
    void Detach(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void ConstraintsChanged(Rigidbody& body);

    struct Impl;

  private:
    std::unique_ptr<Impl> m_Impl;
};

namespace Physics
{
// Shorthands for the world of the colliders' scene.
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
bool GetIgnoreCollision(const Collider& a, const Collider& b);
} // namespace Physics
