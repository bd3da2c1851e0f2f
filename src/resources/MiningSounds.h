#pragma once
// The mining laser's sounds: a hum that loops exactly while the laser fires (a node in range and
// collection on), pitched up two semitones per mining upgrade level, and at every completed hit a
// tick with the pop of its "+N" label.

#include "platform/audio/AudioService.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class PlayerResourceCollector;
class UpgradeData;

class MiningSounds : public Component
{
  public:
    static constexpr float HUM_VOLUME = 0.45f;
    static constexpr float TICK_VOLUME = 0.6f;
    static constexpr float POP_VOLUME = 0.5f;

    static void Describe(Fields<MiningSounds>& f);
    // The hum's playback rate at a mining level (1 at level 1).
    static float HumPitch(int levelNumber);

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    bool IsFiring() const;
    int Level() const;
    void Collected();
    void PickedUp();
    void Upgraded();
    void StopHum();

    Handle<PlayerResourceCollector> m_Collector;
    UpgradeData* m_UpgradeData = nullptr;
    LoopHandle m_Hum;
    unsigned m_Hits = 0;
};
