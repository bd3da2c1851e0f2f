#pragma once
// The game's one way of reporting analytics: each operation writes its debug line, then sends its design
// event, then calls the publishing facade's hook where it has one. Callers never build event names.

#include <string>

namespace AnalyticsHelper
{
void GameStarted();
void Upgrade(const std::string& upgradeName, int level);
void Collected(const std::string& resourceName);
void RoomFixStep(const std::string& roomName, const std::string& resourceName);
void RoomFixed(const std::string& roomName);
[[deprecated("machines are repaired through rooms; use RoomFixStep")]] void MachineRepairStep(const std::string& resourceName);
[[deprecated("machines are repaired through rooms; use RoomFixed")]] void MachineRepairComplete();
void ShipLevelUp(int level);
void EnterShuttle();
void ExitShuttle();
void PlayerDeath();
void TutorialStarted(const std::string& tutorialStep);
void TutorialFailed(const std::string& tutorialStep);
void TutorialFinished(const std::string& tutorialStep);

// A number as at least two digits, zero-padded: 1 → "01", 12 → "12", 123 → "123", -1 → "-01".
std::string TwoDigits(int value);
} // namespace AnalyticsHelper
