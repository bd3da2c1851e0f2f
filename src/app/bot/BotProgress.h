#pragma once
// The bot's view of what the save would keep: after every frame in which a saved value changed, one debug
// line with the frame, a few figures and every saved key that changed, so that a test that kills the run
// can tell from the save file alone which moment of the run the file holds and how much play it lost.
//
//   [Bot] progress frame 2461 (41.017 s): paid 120, unlocked 2, upgrades 1, tutorial 4, carried 33;
//   Player_IRON_KEY=f:33 RESOURCE_5_KEY=f:12
//
// "frame N" is the state after N frames; the line of frame 0 lists every key the launch started with. A
// value is written i:<decimal> (integer), f:<the shortest text that reads back as the same float> or
// s:<text> (string). Left out are the refill countdowns of emptied nodes ("..._KEY_RESPAWN"), which tick
// every frame and are no progress. The figures, from the same keys: units paid into stash areas, stash and
// cost areas unlocked, upgrade levels bought, tutorial flags set (the story included), units carried.
// ", goal reached" follows them in the line of the frame the bot's goal was met in.

#include "platform/save/PreferenceStore.h"

#include <map>
#include <string>

class FrameClock;

class BotProgress
{
  public:
    // Logs the line when a saved value differs from the one last logged, or when the goal has just been
    // reached; the first call always logs. Call once before each frame.
    void Watch(const PreferenceStore& store, const FrameClock& clock, bool goalReached);

  private:
    std::string Figures() const;

    std::map<std::string, PreferenceStore::StoredValue, std::less<>> m_Logged;
    bool m_Started = false;
    bool m_GoalReached = false;
};
