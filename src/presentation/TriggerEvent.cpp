/*
 * Passes a collider's enter and exit callbacks on to scene events, after both have gone through
 * the same tag filter in Matches.
 */
#include "presentation/TriggerEvent.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

void TriggerEvent::Describe(Fields<TriggerEvent>& f)
{
    f.Field("TriggerEnter", &TriggerEvent::TriggerEnter)
        .Field("TriggerExit", &TriggerEvent::TriggerExit)
        .Field("m_Tag", &TriggerEvent::m_Tag);
}

void TriggerEvent::Awake()
{
    // Only reports the lack of a collider; the component stays on.
    if (!GetComponent<Collider>())
        Log::Error(
            "Component TriggerEvent on '{}' needs a collider on the same object; add one in the scene file.",
            Object().Name());
}

bool TriggerEvent::Matches(const Collider& other) const
{
    // The tag tested is that of the other body, not of this object.
    return m_Tag.empty() || other.CompareTag(m_Tag);
}

void TriggerEvent::OnTriggerEnter(Collider& other)
{
    // Logged before the filter, so bodies with another tag show up too.
    Log::Debug(Object().Name() + "Object of tag: " + Object().Tag() + " Collided with " +
               other.Object().Name() + " of tag " + other.Tag());
    if (Matches(other))
        TriggerEnter.Invoke();
}

void TriggerEvent::OnTriggerExit(Collider& other)
{
    if (Matches(other))
        TriggerExit.Invoke();
}
