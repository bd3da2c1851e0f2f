/*
 * Trigger entry and exit both go through SetOpen, which writes the animator's open flag, while
 * Lock and Unlock change the lock flag and the optional blocking collider.
 */
#include "ship/SpaceshipDoor.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

void SpaceshipDoor::Describe(Fields<SpaceshipDoor>& f)
{
    f.Field("m_Animator", &SpaceshipDoor::m_Animator)
        .Field("m_LockCollider", &SpaceshipDoor::m_LockCollider)
        .Field("m_IsLocked", &SpaceshipDoor::m_IsLocked)
        .Method("Lock", &SpaceshipDoor::Lock)
        .Method("Unlock", &SpaceshipDoor::Unlock);
}

void SpaceshipDoor::Awake()
{
    if (!GetComponent<Collider>())
        Log::Error(
            "Component SpaceshipDoor on '{}' needs a collider on the same object; add one in the scene file.",
            Object().Name());
}

// While locked, exits are ignored as well as entries, so a door locked when open keeps its open
// flag. After Unlock the flag changes only at the player's next entry or exit.
void SpaceshipDoor::SetOpen(const Collider& other, bool open)
{
    if (m_IsLocked || !other.CompareTag("Player") || !m_Animator)
        return;
    m_Animator->SetBool(OPEN_PARAMETER, open);
}

void SpaceshipDoor::OnTriggerEnter(Collider& other)
{
    SetOpen(other, true);
}

void SpaceshipDoor::OnTriggerExit(Collider& other)
{
    SetOpen(other, false);
}

void SpaceshipDoor::Lock()
{
    // The flag is set even when no blocking collider is named, so the trigger is still ignored.
    m_IsLocked = true;
    if (m_LockCollider)
        m_LockCollider->SetEnabled(true);
}

void SpaceshipDoor::Unlock()
{
    m_IsLocked = false;
    if (m_LockCollider)
        m_LockCollider->SetEnabled(false);
}
