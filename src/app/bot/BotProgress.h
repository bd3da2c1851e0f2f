#pragma once
// The bot's view of what the save would keep: after every frame in which a saved value changed, one debug
// line with the frame and a digest of the saved state, so a test that kills the run can tell, from the
// save file alone, which moment of the run the file holds and how much play it lost.
//
//   [Bot] progress frame 2461 (41.017 s): saved 3f1c0a9be2d45e17 of 57 keys; paid 120, unlocked 2,
//   upgrades 1, tutorial 4, carried 33
//
// "frame N" is the state after N frames. The digest is FNV-1a (64 bits) over "key=value\n" for every
// saved key in byte order, the value written as i<decimal> (integer), f<8 hex digits of the bits> (float)
// or s<text> (string). Left out are the refill countdowns of emptied nodes ("..._KEY_RESPAWN"), which tick
// every frame and are no progress. The figures after the digest, read from the same keys: units paid into
// stash areas, stash and cost areas unlocked, upgrade levels bought, tutorial flags set (the story
// included) and units carried. "goal reached" ends the line of the frame the bot's goal was met in.

#include "platform/save/PreferenceStore.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FrameClock;

struct SavedProgress
{
    uint64_t Digest = 0;
    size_t Keys = 0;
    float Paid = 0.0f;
    int Unlocked = 0;
    int Upgrades = 0;
    int Tutorial = 0;
    float Carried = 0.0f;
};

// The digest and figures above, from entries in key order (as PreferenceStore::SortedEntries gives them).
SavedProgress ProgressOf(const std::vector<std::pair<std::string, PreferenceStore::StoredValue>>& entries);

class BotProgress
{
  public:
    // Logs the line when the saved state differs from the one last logged, or when the goal has just been
    // reached. Call once before each frame.
    void Watch(const PreferenceStore& store, const FrameClock& clock, bool goalReached);

  private:
    bool m_Logged = false;
    bool m_GoalReached = false;
    uint64_t m_Digest = 0;
};
