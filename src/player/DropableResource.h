#pragma once
// A pickup dropped when the astronaut dies: one unit of its kind lying on the ground until the mining
// component collects it. It then flies to the collector along a parabola and goes back to the pool
// manager. Its object carries the tag "Drop" and a trigger volume, switched on while it can be collected.

#include "platform/animation/AnimationCurve.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/data/DiContainer.h"
#include "resources/CollectableBase.h"

#include <glm/vec3.hpp>

template <class T> class Fields;
class ObjectPositionSaver;

class DropableResource : public CollectableBase
{
  public:
    using Factory = PlaceholderFactory<DropableResource>;

    // The height the collect flight rises above the straight line at its middle.
    static constexpr float FLIGHT_HEIGHT = 10.0f;

    static void Describe(Fields<DropableResource>& f);
    // Without a collider on its object the mining range could never touch it: that is reported.
    void Awake() override;

    // Prepares a freshly spawned pickup: remembers the registry, turns the model to a random heading and
    // switches the trigger volume on.
    void Initialize(ObjectPositionSaver* saver);
    // Raises OnCollected, leaves the registry (which saves), then flies to `collector` or, without one,
    // goes back to the pool at once; it cannot be collected twice.
    bool Collect(SceneNode* collector) override;

    // A point on the arc from start to end that rises `height` above the straight line at t = 0.5;
    // t is not clamped.
    static glm::vec3 Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t);

    // Subscribed by the queue pool of pickups (DropableResourcePool); nothing here raises it.
    Event<DropableResource*> OnFinish;
    Event<DropableResource*> OnCollected;

  private:
    Routine AnimateShow(Handle<SceneObject> collector);
    void ReturnToPool();

    float m_CollectAnimationDuration = 1.0f;
    AnimationCurve m_CollectCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Handle<ObjectPositionSaver> m_ObjectPositionSaver;
};
