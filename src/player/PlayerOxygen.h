#pragma once
// The astronaut's oxygen tank. Outside breathable areas it drains by the configured rate per second,
// inside one it refills; the shuttle freezes it. Every write of the tank goes through SetCurrentOxygen,
// which also fills the two-part bar (base tank, then the upgraded extension) and raises OnOxygenLow
// whenever the value it leaves is at or below the danger threshold. Overlapping breathable volumes are
// counted, so entering and leaving the whole breathable region is reported once.
//
// Every frame, unless frozen: drain (nothing once empty; OnDepleted on the write that empties it) or
// refill (only below the maximum), then the bar's colour: the default above the danger threshold, a
// pulse towards the danger colour at or below it, from 1 pulse per second at the threshold to 5 empty.

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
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
    // CurrentMaxOxygen × m_PercentageToDanger / 100: at or below it the tank counts as low.
    float DangerThreshold() const;
    // Phase of the low-oxygen pulse, in radians; 0 while the tank is above the threshold.
    float DangerAnimationCounter() const { return m_DangerAnimationCounter; }

    Event<PlayerOxygen*> OnDepleted;
    Event<PlayerOxygen*> OnWalkableAreaEnter;
    Event<> OnBreathableAreaEnter;
    Event<PlayerOxygen*> OnWalkableAreaExit;
    Event<> OnOxygenLow;

  private:
    void RefillOnUpgrade();
    void Drain(float amount);
    void Refill(float amount);
    void UpdateDangerColor(float dt);
    // The volume's area, or null (with an error naming the object) when the tagged volume has none.
    BreathingSystem* AreaOf(Collider& volume) const;

    PlayerConfig* m_Config = nullptr;
    UpgradeData* m_UpgradeData = nullptr;
    float m_CurrentOxygen = 0.0f;
    bool m_CanConsume = true;
    int m_SafeAreasInsideCount = 0;
    Handle<BreathingSystem> m_CurrentBreathingSystem;
    // The area whose exits were switched on when the astronaut came in: with overlapping volumes it
    // is not the one entered last, and it is the one whose exits must go off again.
    Handle<BreathingSystem> m_ExitsShownBy;
    Handle<Image> m_OxygenFill;
    Handle<Image> m_UpgradedOxygenFill;
    glm::vec4 m_DefaultColor{1.0f};
    glm::vec4 m_DangerColor{1.0f, 0.2f, 0.2f, 1.0f};
    int m_PercentageToDanger = 30;
    Handle<SceneObject> m_FullParticle;
    float m_DangerAnimationCounter = 0.0f;
    bool m_SubscribedUpgrade = false;
};
