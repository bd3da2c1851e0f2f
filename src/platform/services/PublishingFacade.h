#pragma once
// The publisher's analytics facade: gameplay and tutorial-step hooks. The desktop build has nothing to
// report them to, so its version does nothing; tests record the calls.

#include <string>

class IPublishingFacade
{
  public:
    virtual ~IPublishingFacade() = default;
    virtual void GameplayStarted() = 0;
    virtual void TutorialStepStarted(const std::string& step) = 0;
    virtual void TutorialStepFailed() = 0;
    virtual void TutorialStepCompleted() = 0;
};

class NullPublishingFacade : public IPublishingFacade
{
  public:
    void GameplayStarted() override {}
    void TutorialStepStarted(const std::string&) override {}
    void TutorialStepFailed() override {}
    void TutorialStepCompleted() override {}
};
