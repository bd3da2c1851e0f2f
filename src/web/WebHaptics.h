#pragma once
// The phone's vibration motor through the browser's Vibration API, where it has one (most phone browsers
// do; desktop ones and iOS Safari do not, and a pop is then only counted).

#include "platform/services/Haptics.h"

class WebHaptics final : public IHaptics
{
  public:
    static constexpr int POP_MILLISECONDS = 15;

    void Initialize() override {}
    void Pop() override;
    int PopCount() const { return m_PopCount; }

  private:
    int m_PopCount = 0;
};
