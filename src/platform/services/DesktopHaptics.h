#pragma once
// Desktop stand-in for the phone's vibration motor: counts pops and logs them (none while switched off).

#include "platform/services/Haptics.h"

class DesktopHaptics final : public IHaptics
{
  public:
    void Initialize() override { m_Initialized = true; }
    void Pop() override;
    bool IsInitialized() const { return m_Initialized; }
    int PopCount() const { return m_PopCount; }

  private:
    bool m_Initialized = false;
    int m_PopCount = 0;
};
