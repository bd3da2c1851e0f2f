#pragma once
// The astronaut's sounds: the low-oxygen alarm, one beep per pulse of the oxygen bar (so it quickens as
// the bar's pulse does), a heartbeat while the extra time counts down, and the death and revival
// stings. The alarm follows PlayerOxygen.OnOxygenLow, which comes with every write of a low tank: a
// beep is due when the bar's pulse has begun a new period since the last one.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class Player;
class PlayerLife;
class PlayerOxygen;

class PlayerSounds : public Component
{
  public:
    static constexpr float ALARM_VOLUME = 0.6f;
    static constexpr float HEARTBEAT_VOLUME = 0.8f;
    static constexpr float DEATH_VOLUME = 0.9f;
    static constexpr float REVIVAL_VOLUME = 0.8f;

    static void Describe(Fields<PlayerSounds>& f);
    void Start() override;
    void Update() override;

  private:
    void OxygenLow();
    void Died(PlayerLife* life);
    void Revived();
    void UpdateHeartbeat(const PlayerLife& life);
    void Play(const char* clip, float volume);

    Handle<Player> m_Player;
    float m_HeartbeatSeconds = 0.75f; // between beats of the extra time
    long m_AlarmPulse = -1;           // the pulse period the last beep was in; -1 once the tank is safe
    bool m_Beating = false;
    float m_SinceBeat = 0.0f;
};
