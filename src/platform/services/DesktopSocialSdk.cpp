#include "platform/services/DesktopSocialSdk.h"

#include "platform/core/Log.h"

void DesktopSocialSdk::Initialize(std::function<void()> onInitialized)
{
    m_Requested = true;
    if (onInitialized)
        m_Pending.push_back(std::move(onInitialized));
}

void DesktopSocialSdk::ActivateApp()
{
    ++m_ActivationCount;
    Log::Debug("[SocialSdk] App activated");
}

void DesktopSocialSdk::Update()
{
    if (!m_Requested)
        return;
    m_Requested = false;
    m_Initialized = true;
    // Taken out first: a callback that asks again is answered on the following frame.
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(m_Pending);
    for (const std::function<void()>& callback : callbacks)
        callback();
}
