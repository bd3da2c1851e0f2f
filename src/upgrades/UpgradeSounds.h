#pragma once
// Plays the purchase sound whenever one of its upgrade tracks rises a level.

#include "platform/scene/Component.h"

#include <vector>

template <class T> class Fields;
class UpgradeData;

class UpgradeSounds : public Component
{
  public:
    static constexpr float VOLUME = 0.7f;

    static void Describe(Fields<UpgradeSounds>& f);
    void Start() override;

  private:
    void Upgraded();

    std::vector<UpgradeData*> m_Tracks;
};
