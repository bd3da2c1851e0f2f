#pragma once
// The astronaut's oxygen tank. Outside breathable areas it drains by the configured rate per second,
// inside one it refills; the shuttle freezes it. Every write of the tank goes through SetCurrentOxygen,
// which also fills the two-part bar (base tank, then the upgraded extension) and raises OnOxygenLow
// whenever the value it leaves is at or below the danger threshold. Overlapping breathable volumes are
// counted, so entering and leaving the whole breathable region is reported once.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class BreathingSystem;
class Image;
class PlayerConfig;
class UpgradeData;

class PlayerOxygen : public Component
{
  public:
    static constexpr const char* BREATHING_TAG = "Breathing System";

    static void Describe(Fields<PlayerOxygen>& f);
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Freezes (false) or thaws (true) the tank; either way raises OnWalkableAreaExit.
    void SwitchCanConsumeTo(bool enabled);

    bool CanConsume() const { return m_CanConsume; }
    bool IsInsideSafeArea() const { return m_SafeAreasInsideCount > 0; }
    float CurrentOxygen() const { return m_CurrentOxygen; }
    // Clamps to 0..CurrentMaxOxygen, updates the bar, may raise OnOxygenLow.
    void SetCurrentOxygen(float value);
    float CurrentMaxOxygen() const;
    float TotalMaxOxygen() const;
    int SafeAreasInsideCount() const { return m_SafeAreasInsideCount; }

    Event<PlayerOxygen*> OnDepleted;
    Event<PlayerOxygen*> OnWalkableAreaEnter;
    Event<> OnBreathableAreaEnter;
    Event<PlayerOxygen*> OnWalkableAreaExit;
    Event<> OnOxygenLow;

  private:
    void RefillOnUpgrade();
    void UpdateDangerColor(float dt);

    PlayerConfig* m_Config = nullptr;
    UpgradeData* m_UpgradeData = nullptr;
    float m_CurrentOxygen = 0.0f;
    bool m_CanConsume = true;
    int m_SafeAreasInsideCount = 0;
    BreathingSystem* m_CurrentBreathingSystem = nullptr;
    Image* m_OxygenFill = nullptr;
    Image* m_UpgradedOxygenFill = nullptr;
    glm::vec4 m_DefaultColor{1.0f};
    glm::vec4 m_DangerColor{1.0f, 0.2f, 0.2f, 1.0f};
    int m_PercentageToDanger = 30;
    SceneObject* m_FullParticle = nullptr;
    float m_DangerAnimationCounter = 0.0f;
};
