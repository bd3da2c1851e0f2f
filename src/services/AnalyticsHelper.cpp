/*
 * Builds event names, logs them and sends them to the given engine's analytics service through the
 * Report overloads. The tutorial operations use the overload with a separate log text and then
 * notify the publishing facade. No state is kept between calls.
 */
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
void Report(Engine& engine, const std::string& logText, const std::string& eventName)
{
    Log::Debug("[Analytics] " + logText);
    engine.Analytics().SendDesignEvent(eventName);
}

void Report(Engine& engine, const std::string& eventName)
{
    Report(engine, eventName, eventName);
}
} // namespace

std::string TwoDigits(int value)
{
    // Widened first, because the absolute value of the smallest int does not fit in an int. The
    // sign is added by hand since the width of 2 would count it, and -5 would come out as -5
    // instead of -05.
    std::string digits = fmt::format("{:02d}", std::abs(static_cast<long long>(value)));
    return value < 0 ? "-" + digits : digits;
}

// Sends no design event; only the log and the facade hear of it.
void GameStarted(Engine& engine)
{
    Log::Debug("[Analytics] Game Started");
    engine.Publishing().GameplayStarted();
}

void Upgrade(Engine& engine, const std::string& upgradeName, int level)
{
    // An upgrade named Laser at level 3 becomes Upgrade:Laser:Level03.
    Report(engine, "Upgrade:" + upgradeName + ":Level" + TwoDigits(level));
}
void Collected(Engine& engine, const std::string& resourceName)
{
    Report(engine, "ResourceCollected:" + resourceName);
}
void RoomFixStep(Engine& engine, const std::string& roomName, const std::string& resourceName)
{
    Report(engine, "RoomFix:" + roomName + ":" + resourceName);
}
void RoomFixed(Engine& engine, const std::string& roomName)
{
    Report(engine, "RoomFix:" + roomName + ":Fixed");
}
// Reports nothing, not even a debug line.
void MachineRepairStep(Engine&, const std::string&) {}
void MachineRepairComplete(Engine&) {}
void ShipLevelUp(Engine& engine, int level)
{
    Report(engine, "Spaceship:Level" + TwoDigits(level));
}
void EnterShuttle(Engine& engine)
{
    Report(engine, "Shuttle:Enter");
}
void ExitShuttle(Engine& engine)
{
    Report(engine, "Shuttle:Exit");
}
void PlayerDeath(Engine& engine)
{
    Report(engine, "PlayerDeath");
}

void TutorialStarted(Engine& engine, const std::string& tutorialStep)
{
    Report(engine, "Tutorial Started (" + tutorialStep + ")", "Tutorial:" + tutorialStep + ":Started");
    // Only the start hands over the step name; failure and completion pass none.
    engine.Publishing().TutorialStepStarted(tutorialStep);
}

void TutorialFailed(Engine& engine, const std::string& tutorialStep)
{
    Report(engine, "Tutorial Failed (" + tutorialStep + ")", "Tutorial:" + tutorialStep + ":Failed");
    engine.Publishing().TutorialStepFailed();
}

void TutorialFinished(Engine& engine, const std::string& tutorialStep)
{
    Report(engine, "Tutorial Finish (" + tutorialStep + ")", "Tutorial:" + tutorialStep + ":Finish");
    engine.Publishing().TutorialStepCompleted();
}
} // namespace AnalyticsHelper
