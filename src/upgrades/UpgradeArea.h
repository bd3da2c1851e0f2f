#pragma once
// The upgrade zone on the ship: the astronaut walking into its trigger volume opens the upgrade panel —
// once the first resource was ever collected and the movement hint is gone — and leaving closes it.

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class PlayerInventory;

class UpgradeArea : public Component
{
  public:
    static constexpr const char* PLAYER_TAG = "Player";

    static void Describe(Fields<UpgradeArea>& f);
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Raised when the panel opens.
    Event<> OnPlayerEntered;
    // Raised whenever the astronaut leaves, whether or not the panel had opened.
    Event<> OnPlayerExit;

  private:
    Handle<SceneObject> m_UpgradeUIContent;
    PlayerInventory* m_PlayerInventory = nullptr;
    Handle<SceneObject> m_MovementTutorial;
};
