#pragma once
// A ship door: it opens while the player stands in its trigger volume, unless it is locked. Locking
// enables the blocker across the doorway; neither locking nor unlocking opens or closes the door.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class Animator;

class SpaceshipDoor : public Component
{
  public:
    static constexpr const char* OPEN_PARAMETER = "Open";

    static void Describe(Fields<SpaceshipDoor>& f);

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void Lock();
    void Unlock();
    bool IsLocked() const { return m_IsLocked; }

  private:
    void SetOpen(const Collider& other, bool open);

    Handle<Animator> m_Animator;
    Handle<Collider> m_LockCollider;
    bool m_IsLocked = false;
};
