/*
 * Words a single goal line from a GoalState, without touching the scene. GoalText tries the
 * candidates in a fixed order and returns at the first that applies, with GoalPartsText supplying
 * the figures. GoalAreaName is called earlier, while the state is being built, to give areas their
 * names.
 */
#include "tutorial/GoalText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace
{
std::string KindName(ResourceType kind)
{
    std::string name(ToString(kind));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return c == '_' ? ' ' : static_cast<char>(std::tolower(c)); });
    return name;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void Erase(std::string& text, const std::string& word)
{
    // Searches from the start after each cut, until no match is left. The word must not be empty,
    // since an empty one matches forever.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word))
        text.erase(at, word.size());
}

// Share of the price still missing: the upgrade the player is closest to affording comes first.
float Missing(const std::vector<GoalPart>& parts)
{
    float missing = 0.0f;
    float asked = 0.0f;
    for (const GoalPart& part : parts)
    {
        // Clamped per kind, so a surplus of one cannot cover another: 30 iron and 5 gold against
        // 10 of each leaves 5 of 20 missing, 0.25.
        missing += static_cast<float>(std::max(0, part.Asked - part.Have));
        asked += static_cast<float>(part.Asked);
    }
    // A price of nothing counts as fully affordable and avoids a division by zero.
    return asked > 0.0f ? missing / asked : 0.0f;
}

std::string AreaText(const GoalArea& area)
{
    return fmt::format("Repair the {} — {}", area.Name, GoalPartsText(area.Parts));
}
} // namespace

std::string GoalPartsText(const std::vector<GoalPart>& parts)
{
    std::string text;
    for (const GoalPart& part : parts)
    {
        if (part.Asked <= 0)
            continue;
        if (!text.empty())
            text += " • ";
        // Have is capped, so 25 carried towards 20 reads "20/20".
        text += fmt::format("{}/{} {}", std::min(part.Have, part.Asked), part.Asked, KindName(part.Kind));
    }
    return text;
}

std::string GoalText(const GoalState& state)
{
    if (!state.Machine.Unlocked)
        return AreaText(state.Machine);
    for (const GoalArea& area : state.Areas)
        if (!area.Unlocked)
            return AreaText(area);
    const GoalUpgrade* best = nullptr;
    // The strict comparison keeps the earlier upgrade on a tie.
    for (const GoalUpgrade& upgrade : state.Upgrades)
        if (!upgrade.AtMax && (!best || Missing(upgrade.Price) < Missing(best->Price)))
            best = &upgrade;
    // Reached only when every listed area is unlocked; an available upgrade takes precedence over
    // this line.
    if (!state.ShipComplete && !best)
        return fmt::format("Ship level {} — explore the rock", state.ShipLevel);
    if (best)
        return fmt::format("Upgrade {} to level {} — {}", Lower(best->Name), best->NextLevel,
                           GoalPartsText(best->Price));
    return "The ship is whole — fly on!";
}

std::string GoalAreaName(const std::string& objectName, const std::string& parentName,
                         const std::string& roomLabel)
{
    if (!Trim(roomLabel).empty())
        return Lower(Trim(roomLabel));
    std::string name = objectName;
    // "Ship Level 1 Hull Stash Area" loses both phrases, is trimmed to "Hull" and comes out as
    // "hull".
    Erase(name, "Stash Area");
    for (char level = '0'; level <= '9'; ++level)
        Erase(name, std::string("Ship Level ") + level);
    name = Trim(name);
    if (name.empty())
        name = Trim(parentName);
    return name.empty() ? "ship" : Lower(name);
}
