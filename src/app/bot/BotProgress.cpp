/*
 * Compares the store's entries with the values last logged and writes one debug line when
 * something differs. Watch merges the differences into m_Logged before it calls Figures, which
 * takes its totals from that map alone, so the totals already include the changes listed in the
 * same line. The shape of a key and the type of its value together decide which figure an entry
 * counts towards.
 */
#include "app/bot/BotProgress.h"

#include "foundation/SaveKeys.h"
#include "platform/core/FrameClock.h"
#include "platform/core/Log.h"

#include <fmt/format.h>

#include <bit>
#include <cstdint>
#include <string_view>

namespace
{
using Value = PreferenceStore::StoredValue;

// The size test keeps prefix and suffix from sharing characters: "Player_KEY" starts with
// "Player_" and ends with "_KEY", but its 10 characters are fewer than 7 + 4, so it is refused.
bool Framed(std::string_view key, std::string_view prefix, std::string_view suffix)
{
    return key.size() >= prefix.size() + suffix.size() && key.starts_with(prefix) && key.ends_with(suffix);
}

// Bit for bit: a float that goes from 0 to -0 has changed, and NaN equals itself.
bool Same(const Value& a, const Value& b)
{
    // Must come first: std::get<float>(b) below throws if b holds another type.
    if (a.index() != b.index())
        return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

std::string ValueText(const Value& value)
{
    if (const int* i = std::get_if<int>(&value))
        return fmt::format("i:{}", *i);
    if (const float* f = std::get_if<float>(&value))
        return fmt::format("f:{}", *f);
    return "s:" + std::get<std::string>(value);
}
} // namespace

void BotProgress::Watch(const PreferenceStore& store, const FrameClock& clock, bool goalReached)
{
    std::string changed;
    for (auto& [key, value] : store.SortedEntries())
    {
        if (key.ends_with("_KEY_RESPAWN"))
            continue;
        auto logged = m_Logged.find(key);
        if (logged != m_Logged.end() && Same(logged->second, value))
            continue;
        changed += fmt::format(" {}={}", key, ValueText(value));
        m_Logged.insert_or_assign(key, value);
    }
    // True only on the step from not reached to reached. The flag is stored before the early
    // return, so a goal that stays met is announced once.
    const bool justReached = goalReached && !m_GoalReached;
    m_GoalReached = goalReached;
    if (m_Started && changed.empty() && !justReached)
        return;
    m_Started = true;
    Log::Debug("[Bot] progress frame {} ({:.3f} s): {}{};{}", clock.FrameCount(), clock.Time(), Figures(),
               justReached ? ", goal reached" : "", changed);
}

std::string BotProgress::Figures() const
{
    float paid = 0.0f, carried = 0.0f;
    // Levels are summed as they are saved, and a damaged save may hold any int there: the sum is wide.
    int64_t upgrades = 0;
    int unlocked = 0, tutorial = 0;
    for (const auto& [key, value] : m_Logged)
    {
        // At most one of the two pointers is set, so a key whose value has an unexpected type adds
        // to no figure.
        const int* flag = std::get_if<int>(&value);
        const float* amount = std::get_if<float>(&value);
        if (amount && Framed(key, "STASH_AREA_", "_SPENT_KEY"))
            paid += *amount;
        else if (amount && Framed(key, "Player_", "_KEY"))
            carried += *amount;
        else if (flag && *flag == 1 &&
                 (Framed(key, "STASH_AREA_", "_UNLOCKED_KEY") || Framed(key, "COST_AREA_", "_UNLOCKED_KEY")))
            ++unlocked;
        else if (flag && Framed(key, "UPGRADE_", "_LEVEL"))
            upgrades += *flag;
        else if (flag && *flag == 1 &&
                 (Framed(key, "TUTORIAL_STEP", "_COMPLETED") ||
                  key == SaveKeys::TUTORIAL_STORY_TELLING_SAVE_KEY))
            ++tutorial;
    }
    return fmt::format("paid {}, unlocked {}, upgrades {}, tutorial {}, carried {}", paid, unlocked, upgrades,
                       tutorial, carried);
}
