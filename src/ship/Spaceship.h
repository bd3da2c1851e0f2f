#pragma once
// The broken ship: its level and the stash areas that raise it, and whether the player is aboard.
//
// The level is not saved: it is 1, or 2 when every level-1 stash area is unlocked in the save. When the
// last of them unlocks (inside that area's m_OnUnlock) the ship rises to 2: the animator's "Level",
// the cutscene, OnLevelUp, then analytics.
//
// Presence is counted over the interior volumes (PlayerEntered / PlayerExit are wired to them), so
// overlapping volumes give one OnPlayerEntered and one OnPlayerExit; an exit with nobody aboard is
// ignored.

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <utility>
#include <vector>

template <class T> class Fields;
class Animator;
class CutsceneBase;
class StashArea;

class LevelStashAreas
{
  public:
    static void Describe(Fields<LevelStashAreas>& f);
    const std::vector<Handle<StashArea>>& StashAreas() const { return m_StashAreas; }

  private:
    std::vector<Handle<StashArea>> m_StashAreas;
};

class Spaceship : public Component
{
  public:
    static constexpr int c_MaxLevel = 2;
    static constexpr const char* LEVEL_PARAMETER = "Level";

    static void Describe(Fields<Spaceship>& f);

    void Awake() override;

    int CurrentLevel() const;
    int NextLevel() const;
    // The stash areas of the current level (none when the scene lists none for it; null for one that is
    // gone), as they are now: a copy, not to be kept.
    std::vector<StashArea*> CurrentLevelStashAreas() const;
    // The stash areas of every level, level 1 first.
    std::vector<StashArea*> AllStashAreas() const;
    bool m_PlayerIsHere() const { return m_TriggerCount > 0; }

    // Wired in scene data to the interior volumes.
    void PlayerEntered();
    void PlayerExit();

    Event<> OnPlayerEntered;
    Event<> OnPlayerExit;
    Event<> OnLevelUp;

  private:
    const std::vector<Handle<StashArea>>& LevelAreas(int levelIndex) const;
    bool AreAllUnlocked(const std::vector<Handle<StashArea>>& areas) const;
    void CheckLevelUp();
    void ShowLevel();

    int m_TriggerCount = 0;
    Handle<Animator> m_Animator;
    std::vector<LevelStashAreas> m_LevelsStashAreas;
    Handle<CutsceneBase> m_Cutscene;
    int m_CurrentLevel = 1;
    std::vector<std::pair<Handle<StashArea>, Connection>> m_LevelUpListeners;
};
