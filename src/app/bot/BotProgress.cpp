#include "app/bot/BotProgress.h"

#include "foundation/SaveKeys.h"
#include "platform/core/FrameClock.h"
#include "platform/core/Log.h"

#include <fmt/format.h>

#include <bit>
#include <string_view>

namespace
{
bool Framed(std::string_view key, std::string_view prefix, std::string_view suffix)
{
    return key.size() >= prefix.size() + suffix.size() && key.starts_with(prefix) && key.ends_with(suffix);
}

void Hash(uint64_t& hash, std::string_view text)
{
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
}

std::string ValueText(const PreferenceStore::StoredValue& value)
{
    if (const int* i = std::get_if<int>(&value))
        return fmt::format("i{}", *i);
    if (const float* f = std::get_if<float>(&value))
        return fmt::format("f{:08x}", std::bit_cast<uint32_t>(*f));
    return "s" + std::get<std::string>(value);
}

void Count(SavedProgress& progress, const std::string& key, const PreferenceStore::StoredValue& value)
{
    const int* flag = std::get_if<int>(&value);
    const float* amount = std::get_if<float>(&value);
    if (amount && Framed(key, "STASH_AREA_", "_SPENT_KEY"))
        progress.Paid += *amount;
    else if (flag && *flag == 1 && (Framed(key, "STASH_AREA_", "_UNLOCKED_KEY") || Framed(key, "COST_AREA_", "_UNLOCKED_KEY")))
        ++progress.Unlocked;
    else if (flag && Framed(key, "UPGRADE_", "_LEVEL"))
        progress.Upgrades += *flag;
    else if (flag && *flag == 1 &&
             (Framed(key, "TUTORIAL_STEP", "_COMPLETED") || key == SaveKeys::TUTORIAL_STORY_TELLING_SAVE_KEY))
        ++progress.Tutorial;
    else if (amount && Framed(key, "Player_", "_KEY") && !key.ends_with("_UNLOCKED_KEY"))
        progress.Carried += *amount;
}
} // namespace

SavedProgress ProgressOf(const std::vector<std::pair<std::string, PreferenceStore::StoredValue>>& entries)
{
    SavedProgress progress;
    progress.Digest = 14695981039346656037ull;
    for (const auto& [key, value] : entries)
    {
        if (key.ends_with("_KEY_RESPAWN"))
            continue;
        Hash(progress.Digest, key);
        Hash(progress.Digest, "=");
        Hash(progress.Digest, ValueText(value));
        Hash(progress.Digest, "\n");
        ++progress.Keys;
        Count(progress, key, value);
    }
    return progress;
}

void BotProgress::Watch(const PreferenceStore& store, const FrameClock& clock, bool goalReached)
{
    const SavedProgress progress = ProgressOf(store.SortedEntries());
    const bool justReached = goalReached && !m_GoalReached;
    m_GoalReached = goalReached;
    if (m_Logged && progress.Digest == m_Digest && !justReached)
        return;
    m_Logged = true;
    m_Digest = progress.Digest;
    Log::Debug("[Bot] progress frame {} ({:.3f} s): saved {:016x} of {} keys; paid {}, unlocked {}, upgrades {}, "
               "tutorial {}, carried {}{}",
               clock.FrameCount(), clock.Time(), progress.Digest, progress.Keys, progress.Paid, progress.Unlocked,
               progress.Upgrades, progress.Tutorial, progress.Carried, justReached ? "; goal reached" : "");
}
