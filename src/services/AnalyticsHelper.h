#pragma once
// The game's one way of reporting analytics: each operation writes its debug line, then sends its design
// event, then calls the publishing facade's hook where it has one. Callers never build event names.
// Each operation reports to the services of the engine it is given (a component passes GetEngine()).

#include <string>

class Engine;

namespace AnalyticsHelper
{
void GameStarted(Engine& engine);
void Upgrade(Engine& engine, const std::string& upgradeName, int level);
void Collected(Engine& engine, const std::string& resourceName);
void RoomFixStep(Engine& engine, const std::string& roomName, const std::string& resourceName);
void RoomFixed(Engine& engine, const std::string& roomName);
[[deprecated("machines are repaired through rooms; use RoomFixStep")]] void
MachineRepairStep(Engine& engine, const std::string& resourceName);
[[deprecated("machines are repaired through rooms; use RoomFixed")]] void
MachineRepairComplete(Engine& engine);
void ShipLevelUp(Engine& engine, int level);
void EnterShuttle(Engine& engine);
void ExitShuttle(Engine& engine);
void PlayerDeath(Engine& engine);
void TutorialStarted(Engine& engine, const std::string& tutorialStep);
void TutorialFailed(Engine& engine, const std::string& tutorialStep);
void TutorialFinished(Engine& engine, const std::string& tutorialStep);

// A number as at least two digits, zero-padded: 1 → "01", 12 → "12", 123 → "123", -1 → "-01".
std::string TwoDigits(int value);
} // namespace AnalyticsHelper
