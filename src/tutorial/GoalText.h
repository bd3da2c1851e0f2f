#pragma once
// What the goal banner says, from a plain picture of the game's progress, so that the whole sequence
// (machine, each area of the ship's level, the upgrades, the end) can be checked without a scene.

#include "foundation/ResourceType.h"

#include <string>
#include <vector>

struct GoalPart
{
    ResourceType Kind = ResourceType::IRON;
    int Have = 0;  // paid into an area, or carried towards an upgrade
    int Asked = 0; // the price of that kind
};

struct GoalArea
{
    std::string Name; // "machine", "hull", "crew quarters"
    bool Unlocked = false;
    std::vector<GoalPart> Parts;
};

struct GoalUpgrade
{
    std::string Name; // "Speed"
    int NextLevel = 2;
    bool AtMax = false;
    std::vector<GoalPart> Price; // of the next level
};

struct GoalState
{
    GoalArea Machine;
    int ShipLevel = 1;
    bool ShipComplete = false;   // every area of every level paid
    std::vector<GoalArea> Areas; // the ship's current level, in order
    std::vector<GoalUpgrade> Upgrades;
};

// "12/20 iron • 0/5 gold": the kinds of a price in order, "have/asked kind".
std::string GoalPartsText(const std::vector<GoalPart>& parts);

// The machine while it is broken; then the first unpaid area of the ship's level; then the upgrade
// nearest to being paid for; then the closing line.
std::string GoalText(const GoalState& state);

// The name an area goes by in the banner: the room it repairs when there is one (given), otherwise
// its object's name without "Stash Area" and "Ship Level N", otherwise its parent's name; lower case.
std::string GoalAreaName(const std::string& objectName, const std::string& parentName,
                         const std::string& roomLabel);
