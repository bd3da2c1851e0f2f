/*
 * Drives the laser's audio in two ways. The hum is polled: Update compares IsFiring with whether a
 * loop handle is held, and starts or stops the loop on a difference. The one-shot sounds and the
 * pitch change are pushed by events subscribed to in Start.
 */
#include "resources/MiningSounds.h"

#include "platform/audio/SoundNames.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "resources/PlayerResourceCollector.h"
#include "resources/UpgradeData.h"

#include <algorithm>
#include <cmath>

namespace
{
// Successive hits differ a little, so a long dig does not sound like a machine gun.
constexpr float TICK_PITCHES[] = {1.0f, 1.04f, 0.97f};
} // namespace

void MiningSounds::Describe(Fields<MiningSounds>& f)
{
    f.Field("m_Collector", &MiningSounds::m_Collector).Field("m_UpgradeData", &MiningSounds::m_UpgradeData);
}

float MiningSounds::HumPitch(int levelNumber)
{
    // Twelve semitones double the rate, so level 4 gives 2^(6/12), about 1.41. Levels below 1
    // count as level 1.
    return std::pow(2.0f, 2.0f * static_cast<float>(std::max(levelNumber, 1) - 1) / 12.0f);
}

void MiningSounds::Start()
{
    if (!m_Collector)
    {
        Log::Error(
            "MiningSounds on '{}' needs m_Collector (the astronaut's PlayerResourceCollector); set it in "
            "the scene file.",
            Object().Name());
        // Nothing is subscribed without a collector, and IsFiring stays false, so the component
        // remains silent.
        return;
    }
    m_Collector->OnCollect.Subscribe<&MiningSounds::Collected>(this);
    m_Collector->OnPickUp.Subscribe<&MiningSounds::PickedUp>(this);
    if (m_UpgradeData)
        m_UpgradeData->OnUpgrade.Subscribe<&MiningSounds::Upgraded>(this);
}

bool MiningSounds::IsFiring() const
{
    return m_Collector && m_Collector->IsActiveAndEnabled() && m_Collector->CanCollect() &&
           m_Collector->CurrentResourceCollecting() != nullptr;
}

int MiningSounds::Level() const
{
    return m_UpgradeData ? m_UpgradeData->CurrentLevelNumber() : 1;
}

// Follows the laser's own rule for firing, read after the physics step has moved nodes in and out.
void MiningSounds::Update()
{
    const bool firing = IsFiring();
    if (firing && !m_Hum)
        m_Hum = GetEngine().Audio().StartLoop(Sounds::LASER_HUM, AudioBus::Effects, HUM_VOLUME,
                                              HumPitch(Level()));
    else if (!firing && m_Hum)
        StopHum();
}

void MiningSounds::OnDisable()
{
    // A running loop does not depend on this component's Update, so it is ended here explicitly.
    StopHum();
}

void MiningSounds::StopHum()
{
    if (m_Hum)
        GetEngine().Audio().StopLoop(m_Hum);
    // Update reads an empty handle as "no hum playing"; a stale one would keep the hum from
    // starting again.
    m_Hum = {};
}

void MiningSounds::Collected()
{
    IAudioService& audio = GetEngine().Audio();
    // The counter runs on across nodes and pauses, so the pitches go 1, 1.04, 0.97, 1 and so on
    // over successive hits.
    audio.PlayOneShot(Sounds::HIT_TICK, AudioBus::Effects, TICK_VOLUME, TICK_PITCHES[m_Hits++ % 3]);
    audio.PlayOneShot(Sounds::PLUS_POP, AudioBus::Effects, POP_VOLUME, 1.0f);
}

void MiningSounds::PickedUp()
{
    GetEngine().Audio().PlayOneShot(Sounds::PICKUP, AudioBus::Effects, POP_VOLUME, 1.0f);
}

void MiningSounds::Upgraded()
{
    // With no hum playing nothing needs adjusting, as the next start reads the level itself.
    if (m_Hum)
        GetEngine().Audio().AdjustLoop(m_Hum, HUM_VOLUME, HumPitch(Level()));
}
