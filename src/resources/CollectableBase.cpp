#include "resources/CollectableBase.h"

#include "platform/scene/SceneObject.h"
#include "platform/physics/Collider.h"

void CollectableBase::Deplete()
{
    OnBaseDepleted.Raise(this);
    if (m_VisualsObject)
        m_VisualsObject->SetActive(false);
    SetTriggerVolumeEnabled(false);
}

void CollectableBase::SetTriggerVolumeEnabled(bool enabled)
{
    if (Collider* volume = GetComponent<Collider>())
        volume->SetEnabled(enabled);
}
