#pragma once
// Desktop stand-in for the social SDK: initialisation completes on the next frame, as the real one does
// later.

#include "platform/services/SocialSdk.h"

#include <vector>

class DesktopSocialSdk final : public ISocialSdk
{
  public:
    bool IsInitialized() const override { return m_Initialized; }
    void Initialize(std::function<void()> onInitialized) override;
    void ActivateApp() override;
    void Update() override;
    int ActivationCount() const { return m_ActivationCount; }

  private:
    bool m_Initialized = false;
    bool m_Requested = false;
    int m_ActivationCount = 0;
    std::vector<std::function<void()>> m_Pending;
};
