/*
 * The fakes share one list of strings through a shared pointer, so requests to different services
 * can be compared as a single sequence. Analytics counts as initialised as soon as Initialize is
 * called, while the social SDK stores the callbacks it is given and runs them when the test calls
 * Complete. A test that keeps its own copy of the pointer can read the list after the fakes are
 * gone.
 */
#pragma once
// Fakes of the outside services that write what the game asked of them into one list, in order.

#include "platform/services/AnalyticsService.h"
#include "platform/services/PublishingFacade.h"
#include "platform/services/SocialSdk.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ServiceCalls
{
    std::vector<std::string> Calls;
};

class RecordingAnalytics : public IAnalyticsService
{
  public:
    explicit RecordingAnalytics(std::shared_ptr<ServiceCalls> calls) : m_Calls(std::move(calls)) {}
    void Initialize() override
    {
        m_Initialized = true;
        m_Calls->Calls.push_back("analytics.Initialize");
    }
    bool IsInitialized() const override { return m_Initialized; }
    void SendDesignEvent(const std::string& eventName) override
    {
        m_Calls->Calls.push_back("event " + eventName);
    }

  private:
    std::shared_ptr<ServiceCalls> m_Calls;
    bool m_Initialized = false;
};

class RecordingFacade : public IPublishingFacade
{
  public:
    explicit RecordingFacade(std::shared_ptr<ServiceCalls> calls) : m_Calls(std::move(calls)) {}
    void GameplayStarted() override { m_Calls->Calls.push_back("facade.GameplayStarted"); }
    void TutorialStepStarted(const std::string& step) override
    {
        m_Calls->Calls.push_back("facade.StepStarted " + step);
    }
    void TutorialStepFailed() override { m_Calls->Calls.push_back("facade.StepFailed"); }
    void TutorialStepCompleted() override { m_Calls->Calls.push_back("facade.StepCompleted"); }

  private:
    std::shared_ptr<ServiceCalls> m_Calls;
};

// Initialisation completes only when the test says so.
class ManualSocialSdk : public ISocialSdk
{
  public:
    explicit ManualSocialSdk(std::shared_ptr<ServiceCalls> calls) : m_Calls(std::move(calls)) {}
    bool IsInitialized() const override { return m_Initialized; }
    // Nothing is called back from here; asking twice gives two log lines and two stored callbacks.
    void Initialize(std::function<void()> onInitialized) override
    {
        m_Calls->Calls.push_back("sdk.Initialize");
        m_Pending.push_back(std::move(onInitialized));
    }
    void ActivateApp() override { m_Calls->Calls.push_back("sdk.ActivateApp"); }
    void Update() override {}
    void Complete()
    {
        // Set before the callbacks run, so that one which asks IsInitialized gets true.
        m_Initialized = true;
        // Taking the list first leaves m_Pending empty: a callback that calls Initialize again
        // does not disturb the loop, and a second Complete does not run the same callbacks twice.
        auto pending = std::move(m_Pending);
        for (auto& done : pending)
            done();
    }

  private:
    std::shared_ptr<ServiceCalls> m_Calls;
    bool m_Initialized = false;
    std::vector<std::function<void()>> m_Pending;
};
