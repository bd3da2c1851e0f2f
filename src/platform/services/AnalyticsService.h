#pragma once
// Design events (progress milestones, choices) for the analytics back end of the build.

#include <string>

class IAnalyticsService
{
  public:
    virtual ~IAnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SendDesignEvent(const std::string& eventName) = 0;
};
