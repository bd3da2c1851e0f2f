/*
 * Plays the alarm, death and revival sounds straight from events of the player's tank and life,
 * and the heartbeat by polling the life in Update. The alarm needs both paths: OxygenLow records
 * the pulse it last beeped for, and Update clears that record once the tank is above its danger
 * threshold.
 */
#include "player/PlayerSounds.h"

#include "platform/audio/AudioService.h"
#include "platform/audio/SoundNames.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "player/Player.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"

#include <cmath>

namespace
{
constexpr float TWO_PI = 6.28318530718f;
}

void PlayerSounds::Describe(Fields<PlayerSounds>& f)
{
    f.Inject("m_Player", &PlayerSounds::m_Player)
        .Field("m_HeartbeatSeconds", &PlayerSounds::m_HeartbeatSeconds);
}

void PlayerSounds::Start()
{
    if (!m_Player)
        return;
    if (PlayerOxygen* oxygen = m_Player->GetPlayerOxygen())
        oxygen->OnOxygenLow.Subscribe<&PlayerSounds::OxygenLow>(this);
    if (PlayerLife* life = m_Player->GetPlayerLife())
    {
        life->OnDeath.Subscribe<&PlayerSounds::Died>(this);
        life->OnRevive.Subscribe<&PlayerSounds::Revived>(this);
    }
}

void PlayerSounds::Update()
{
    Player* const player = m_Player.Get();
    if (!player)
        return;
    if (const PlayerOxygen* oxygen = player->GetPlayerOxygen();
        oxygen && oxygen->CurrentOxygen() > oxygen->DangerThreshold())
        m_AlarmPulse = -1;
    if (const PlayerLife* life = player->GetPlayerLife())
        UpdateHeartbeat(*life);
}

void PlayerSounds::OxygenLow()
{
    Player* const player = m_Player.Get();
    if (!player)
        return;
    const PlayerOxygen* oxygen = player->GetPlayerOxygen();
    // Numbers the pulse periods from 0: a phase of 14 radians is 14 / 6.28 = 2.2, so period 2, and
    // further writes stay silent until the phase passes 18.85. The reset value -1 matches no
    // period, so the first low write beeps at once.
    const long pulse = static_cast<long>(std::floor(oxygen->DangerAnimationCounter() / TWO_PI));
    if (pulse == m_AlarmPulse)
        return;
    m_AlarmPulse = pulse;
    Play(Sounds::OXYGEN_ALARM, ALARM_VOLUME);
}

// The first beat comes as the countdown starts (or resumes after a shuttle ride), then one per period.
void PlayerSounds::UpdateHeartbeat(const PlayerLife& life)
{
    if (!life.IsExtraTimeRunning())
    {
        m_Beating = false;
        return;
    }
    if (m_Beating)
    {
        m_SinceBeat += DeltaTime();
        // The small tolerance lets a sum of frame times that rounds just short of the period count
        // as a full one.
        if (m_SinceBeat + 1e-5f < m_HeartbeatSeconds)
            return;
        // Keeps the overshoot instead of restarting at 0: a beat at 0.76 s with a period of 0.75 s
        // carries 0.01 s over, so the rhythm does not drift with the frame rate.
        m_SinceBeat -= m_HeartbeatSeconds;
    }
    else
    {
        m_Beating = true;
        m_SinceBeat = 0.0f;
    }
    Play(Sounds::HEARTBEAT, HEARTBEAT_VOLUME);
}

void PlayerSounds::Died(PlayerLife*)
{
    m_Beating = false;
    Play(Sounds::DEATH, DEATH_VOLUME);
}

void PlayerSounds::Revived()
{
    Play(Sounds::REVIVAL, REVIVAL_VOLUME);
}

void PlayerSounds::Play(const char* clip, float volume)
{
    GetEngine().Audio().PlayOneShot(clip, AudioBus::Effects, volume, 1.0f);
}
