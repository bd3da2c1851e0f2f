/*
 * Shared behaviour of collectables: Deplete tells the OnBaseDepleted subscribers first, and only
 * then hides the visuals and shuts the trigger volume, so a subscriber still finds both as they
 * were.
 */
#include "resources/CollectableBase.h"

#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

void CollectableBase::Describe(Fields<CollectableBase>& f)
{
    f.Field("m_ID", &CollectableBase::m_ID)
        .Field("m_Type", &CollectableBase::m_Type)
        .Field("m_VisualsObject", &CollectableBase::m_VisualsObject)
        .Field("m_Model", &CollectableBase::m_Model)
        .Field("m_Icon", &CollectableBase::m_Icon);
}

bool CollectableBase::Collect(SceneNode*)
{
    return false;
}

void CollectableBase::Deplete()
{
    OnBaseDepleted.Raise(this);
    if (m_VisualsObject)
        m_VisualsObject->SetActive(false);
    // The visuals are a separate object, so hiding them leaves this object's own collider on; it
    // has to be switched off by itself.
    SetTriggerVolumeEnabled(false);
}

void CollectableBase::SetTriggerVolumeEnabled(bool enabled)
{
    if (Collider* volume = GetComponent<Collider>())
        volume->SetEnabled(enabled);
}
