/*
 * Moves the tank's level once per frame by the rates in m_Config and turns trigger contacts into
 * area events. Update picks drain or refill from the volume count that OnTriggerEnter and
 * OnTriggerExit keep, then colours the bar from the level just written. The maximum is not stored:
 * it is worked out on each use from the config and the upgrade track's current level. Without
 * m_Config the maximum is 0 and Update does nothing.
 */
#include "player/PlayerOxygen.h"

#include "foundation/PlayerConfig.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "player/BreathingSystem.h"
#include "resources/UpgradeData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float TWO_PI = 6.2831855f;

// The clamp holds t at 0 through the negative half of a sine, so a pulse shows the danger colour
// in the first half of its period and the plain default in the second.
glm::vec4 Blend(const glm::vec4& from, const glm::vec4& to, float t)
{
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void PlayerOxygen::Describe(Fields<PlayerOxygen>& f)
{
    f.Field("m_Config", &PlayerOxygen::m_Config)
        .Field("m_UpgradeData", &PlayerOxygen::m_UpgradeData)
        .Field("m_OxygenFill", &PlayerOxygen::m_OxygenFill)
        .Field("m_UpgradedOxygenFill", &PlayerOxygen::m_UpgradedOxygenFill)
        .Field("m_DefaultColor", &PlayerOxygen::m_DefaultColor)
        .Field("m_DangerColor", &PlayerOxygen::m_DangerColor)
        .Field("m_PercentageToDanger", &PlayerOxygen::m_PercentageToDanger)
        .Field("m_FullParticle", &PlayerOxygen::m_FullParticle);
}

void PlayerOxygen::Start()
{
    if (!m_Config)
        Log::Error("PlayerOxygen on '{}' has no m_Config; name the PlayerConfig asset in the scene file "
                   "(until then the tank holds nothing).",
                   Object().Name());
    SetCurrentOxygen(CurrentMaxOxygen());
    if (m_UpgradeData)
    {
        // The flag set here lets OnDestroy undo only a subscription that was really made.
        m_UpgradeData->OnUpgrade.Subscribe<&PlayerOxygen::RefillOnUpgrade>(this);
        m_SubscribedUpgrade = true;
    }
    m_CanConsume = true;
}

void PlayerOxygen::OnDestroy()
{
    // The track is a shared asset that outlives the scene.
    if (m_SubscribedUpgrade)
        m_UpgradeData->OnUpgrade.Unsubscribe<&PlayerOxygen::RefillOnUpgrade>(this);
    m_SubscribedUpgrade = false;
}

void PlayerOxygen::Update()
{
    if (!m_CanConsume || !m_Config)
        return;
    const float dt = DeltaTime();
    // OnOxygenLow handlers run inside these writes, so they read the pulse phase of the previous
    // frame; UpdateDangerColor moves it on afterwards.
    if (m_SafeAreasInsideCount <= 0)
        Drain(m_Config->OxygenConsumption() * dt);
    else
        Refill(m_Config->OxygenRecovery() * dt);
    UpdateDangerColor(dt);
}

void PlayerOxygen::Drain(float amount)
{
    if (m_CurrentOxygen <= 0.0f)
        return; // empty: no writes, so no low-oxygen event and no second OnDepleted
    // With 0.1 left and 0.3 to drain, the clamp leaves exactly 0, and the test below then raises
    // OnDepleted. An OnOxygenLow from the same write comes before it.
    SetCurrentOxygen(m_CurrentOxygen - amount);
    if (m_CurrentOxygen <= 0.0f)
        OnDepleted.Raise(this);
}

void PlayerOxygen::Refill(float amount)
{
    if (m_CurrentOxygen < CurrentMaxOxygen())
        SetCurrentOxygen(m_CurrentOxygen + amount);
}

void PlayerOxygen::UpdateDangerColor(float dt)
{
    const float threshold = DangerThreshold();
    if (m_CurrentOxygen > threshold)
    {
        m_DangerAnimationCounter = 0.0f;
        if (m_OxygenFill)
            m_OxygenFill->SetColor(m_DefaultColor);
        return;
    }
    // A threshold of 0 leaves only the empty tank low: that is the fastest pulse, not a division by 0.
    const float share = threshold > 0.0f ? m_CurrentOxygen / threshold : 0.0f;
    // With a threshold of 30, a level of 15 gives a share of 0.5 and so 4 × 0.5 + 1 = 3 pulses per
    // second.
    const float pulsesPerSecond = 4.0f * (1.0f - share) + 1.0f;
    m_DangerAnimationCounter += dt * pulsesPerSecond * TWO_PI;
    if (m_OxygenFill)
        m_OxygenFill->SetColor(Blend(m_DefaultColor, m_DangerColor, std::sin(m_DangerAnimationCounter)));
}

void PlayerOxygen::SwitchCanConsumeTo(bool enabled)
{
    // Set before the event is raised, so its handlers already read the new state from CanConsume.
    m_CanConsume = enabled;
    OnWalkableAreaExit.Raise(this);
}

void PlayerOxygen::SetCurrentOxygen(float value)
{
    const float max = CurrentMaxOxygen();
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    const float v = std::clamp(value, 0.0f, std::max(max, 0.0f));
    m_CurrentOxygen = v;

    const float base = m_Config ? m_Config->MaxOxygen() : 0.0f;
    float baseFill = 0.0f, upgradeFill = 0.0f;
    // With a base of 100 and a top upgrade of 50, a level of 120 fills the base part and 20 / 50 =
    // 0.4 of the extension. The divisor is the top level's amount, so a full tank at an upgrade of
    // 25 shows the extension half filled.
    if (v > base)
    {
        baseFill = 1.0f;
        upgradeFill = (v - base) / (TotalMaxOxygen() - base);
    }
    else if (base > 0.0f)
        baseFill = v / base;
    if (m_OxygenFill)
        m_OxygenFill->SetFillAmount(baseFill);
    if (m_UpgradedOxygenFill)
        m_UpgradedOxygenFill->SetFillAmount(upgradeFill);

    if (v >= max && m_FullParticle)
        m_FullParticle->SetActive(true);
    if (v <= DangerThreshold())
        OnOxygenLow.Raise();
}

float PlayerOxygen::CurrentMaxOxygen() const
{
    if (!m_Config)
        return 0.0f;
    return m_Config->MaxOxygen() + (m_UpgradeData ? m_UpgradeData->CurrentLevel().Amount() : 0.0f);
}

float PlayerOxygen::TotalMaxOxygen() const
{
    if (!m_Config)
        return 0.0f;
    return m_Config->MaxOxygen() + (m_UpgradeData ? m_UpgradeData->MaxLevel().Amount() : 0.0f);
}

float PlayerOxygen::DangerThreshold() const
{
    return CurrentMaxOxygen() * static_cast<float>(m_PercentageToDanger) / 100.0f;
}

void PlayerOxygen::RefillOnUpgrade()
{
    SetCurrentOxygen(CurrentMaxOxygen());
}

BreathingSystem* PlayerOxygen::AreaOf(Collider& volume) const
{
    BreathingSystem* area = volume.GetComponent<BreathingSystem>();
    if (!area)
        Log::Error("'{}' is tagged \"{}\" but has no BreathingSystem; add one in the scene file (until "
                   "then it gives no air).",
                   volume.Object().Name(), BREATHING_TAG);
    return area;
}

// Entering overlapping volumes A and then B counts 1, 2, and leaving them counts 1, 0: the enter
// events come at the first 1, the exit event at 0. A tagged volume without an area is not counted,
// which matches the test in OnTriggerExit.
void PlayerOxygen::OnTriggerEnter(Collider& other)
{
    if (!other.CompareTag(BREATHING_TAG))
        return;
    BreathingSystem* area = AreaOf(other);
    if (!area)
        return;
    m_CurrentBreathingSystem = area;
    ++m_SafeAreasInsideCount;
    area->SetPlayerIsHereTo(true);
    if (m_SafeAreasInsideCount != 1)
        return;
    OnBreathableAreaEnter.Raise();
    if (area->Walkable())
        OnWalkableAreaEnter.Raise(this);
    area->SwitchExitsTo(true);
    m_ExitsShownBy = area;
}

void PlayerOxygen::OnTriggerExit(Collider& other)
{
    // A leave without its enter (a volume without its area) must not push the count below 0.
    if (!other.CompareTag(BREATHING_TAG) || !other.GetComponent<BreathingSystem>() ||
        m_SafeAreasInsideCount <= 0)
        return;
    if (BreathingSystem* last = m_CurrentBreathingSystem.Get())
        last->SetPlayerIsHereTo(false);
    --m_SafeAreasInsideCount;
    if (m_SafeAreasInsideCount != 0)
        return;
    OnWalkableAreaExit.Raise(this);
    if (BreathingSystem* shown = m_ExitsShownBy.Get())
        shown->SwitchExitsTo(false);
    m_ExitsShownBy.Reset();
    m_CurrentBreathingSystem.Reset();
}
