#include "services/AnalyticsHelper.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PublishingFacade.h"

#include <fmt/format.h>

#include <cstdlib>

namespace AnalyticsHelper
{
namespace
{
void Report(const std::string& logText, const std::string& eventName)
{
    Log::Debug("[Analytics] " + logText);
    Engine::Current().Analytics().SendDesignEvent(eventName);
}

void Report(const std::string& eventName) { Report(eventName, eventName); }

IPublishingFacade& Facade() { return Engine::Current().Publishing(); }
} // namespace

std::string TwoDigits(int value)
{
    std::string digits = fmt::format("{:02d}", std::abs(static_cast<long long>(value)));
    return value < 0 ? "-" + digits : digits;
}

void GameStarted()
{
    Log::Debug("[Analytics] Game Started");
    Facade().GameplayStarted();
}

void Upgrade(const std::string& upgradeName, int level) { Report("Upgrade:" + upgradeName + ":Level" + TwoDigits(level)); }
void Collected(const std::string& resourceName) { Report("ResourceCollected:" + resourceName); }
void RoomFixStep(const std::string& roomName, const std::string& resourceName) { Report("RoomFix:" + roomName + ":" + resourceName); }
void RoomFixed(const std::string& roomName) { Report("RoomFix:" + roomName + ":Fixed"); }
void MachineRepairStep(const std::string&) {}
void MachineRepairComplete() {}
void ShipLevelUp(int level) { Report("Spaceship:Level" + TwoDigits(level)); }
void EnterShuttle() { Report("Shuttle:Enter"); }
void ExitShuttle() { Report("Shuttle:Exit"); }
void PlayerDeath() { Report("PlayerDeath"); }

void TutorialStarted(const std::string& tutorialStep)
{
    Report("Tutorial Started (" + tutorialStep + ")", "Tutorial:" + tutorialStep + ":Started");
    Facade().TutorialStepStarted(tutorialStep);
}

void TutorialFailed(const std::string& tutorialStep)
{
    Report("Tutorial Failed (" + tutorialStep + ")", "Tutorial:" + tutorialStep + ":Failed");
    Facade().TutorialStepFailed();
}

void TutorialFinished(const std::string& tutorialStep)
{
    Report("Tutorial Finish (" + tutorialStep + ")", "Tutorial:" + tutorialStep + ":Finish");
    Facade().TutorialStepCompleted();
}
} // namespace AnalyticsHelper
