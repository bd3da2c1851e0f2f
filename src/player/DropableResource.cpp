/*
 * Takes a pickup from spawn to pool. Initialize stores the registry and arms the trigger; Collect
 * tells the listeners, leaves the registry and starts a routine that moves the pickup frame by
 * frame before releasing it. Initialize has to run again on every reuse, because Collect leaves
 * the trigger off.
 */
#include "player/DropableResource.h"

#include "foundation/PoolManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Haptics.h"
#include "player/ObjectPositionSaver.h"

void DropableResource::Describe(Fields<DropableResource>& f)
{
    f.Base<CollectableBase>()
        .Field("m_CollectAnimationDuration", &DropableResource::m_CollectAnimationDuration)
        .Field("m_CollectCurve", &DropableResource::m_CollectCurve);
}

void DropableResource::Awake()
{
    if (!GetComponent<Collider>())
        Log::Error("Component DropableResource on '{}' needs a collider on the same object; add one in the "
                   "scene file.",
                   Object().Name());
}

void DropableResource::Initialize(ObjectPositionSaver* saver)
{
    m_ObjectPositionSaver = saver;
    if (m_Model)
    {
        const float angle = GetRandom().Range(0.0f, 360.0f);
        m_Model->SetRotation(glm::angleAxis(angle * Math::DEG2RAD, Math::UP));
    }
    SetTriggerVolumeEnabled(true);
}

bool DropableResource::Collect(SceneNode* collector)
{
    OnCollected.Raise(this);
    if (ObjectPositionSaver* saver = m_ObjectPositionSaver.Get())
        saver->RemoveDropable(this);
    // The flight holds a handle instead of the pointer because it lasts many frames, and the
    // collector may be destroyed meanwhile.
    if (collector)
        StartRoutine(AnimateShow(Handle<SceneObject>(&collector->Object())));
    else
        ReturnToPool();
    SetTriggerVolumeEnabled(false);
    GetEngine().Haptics().Pop();
    return true;
}

glm::vec3 DropableResource::Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t)
{
    // The arc is zero at both ends and equals height in the middle: for height 10, t = 0.5 gives 4
    // * (5 - 2.5) = 10 and t = 0.25 gives 7.5.
    const float arc = 4.0f * (height * t - height * t * t);
    return {start.x + (end.x - start.x) * t, arc + start.y + (end.y - start.y) * t,
            start.z + (end.z - start.z) * t};
}

Routine DropableResource::AnimateShow(Handle<SceneObject> collector)
{
    const glm::vec3 from = Node().Position();
    glm::vec3 target = collector ? collector->Node().Position() : from;
    float counter = 0.0f;
    // A duration of zero or less skips the flight. The last step can pass the end, so the curve
    // may be evaluated slightly above 1: with a duration of 1, 0.99 plus a 0.02 frame gives 1.01.
    while (counter < m_CollectAnimationDuration)
    {
        // The first step runs inside the trigger callback, where DeltaTime is the physics step; the
        // flight counts frames.
        counter += GetEngine().Clock().UnscaledFrameTime();
        // Re-read every frame so the pickup follows a moving astronaut; one that is gone leaves its
        // last place as the target.
        if (SceneObject* live = collector.Get())
            target = live->Node().Position();
        const float t = m_CollectCurve.Evaluate(counter / m_CollectAnimationDuration);
        Node().SetPosition(Parabola(from, target, FLIGHT_HEIGHT, t));
        co_await NextFrame{};
    }
    ReturnToPool();
}

void DropableResource::ReturnToPool()
{
    PoolManager::ReleaseObject(GetScene(), Object());
}
