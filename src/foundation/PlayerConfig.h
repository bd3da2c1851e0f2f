#pragma once
// The astronaut's base numbers, shared by reference; upgrades add their bonuses on top. Read-only at run
// time.

#include "platform/data/DataAsset.h"

template <class T> class Fields;

class PlayerConfig : public DataAsset
{
  public:
    static void Describe(Fields<PlayerConfig>& f);

    float Speed() const { return m_Speed; }
    float OxygenConsumption() const { return m_OxygenConsumption; }
    float OxygenRecovery() const { return m_OxygenRecovery; }
    float MaxOxygen() const { return m_MaxOxygen; }
    float MiningPower() const { return m_MiningPower; }
    float AmountPerMining() const { return m_AmountPerMining; }
    float ResourcesDropPercentage() const { return m_ResourcesDropPercentage; }

    // A drop share outside 0..100 would take more than is carried; it is clamped at load, with a warning.
    void OnLoaded() override;

  private:
    float m_Speed = 0.0f;
    float m_OxygenConsumption = 1.0f;
    float m_OxygenRecovery = 5.0f;
    float m_MaxOxygen = 30.0f;
    float m_MiningPower = 10.0f;
    float m_AmountPerMining = 2.0f;
    float m_ResourcesDropPercentage = 20.0f;
};
