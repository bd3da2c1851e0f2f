#pragma once
// The banner at the top of the screen that always names the next goal: the broken machine, then each
// unpaid area of the ship's current level with what it still asks, then the upgrades. It reads the
// stash areas' saved payments, so it is right after a restart too.
//
// It also marks the rewards: a repair or unlock gets a short banner and, when the unlock started no
// cutscene of its own (a room's repair or the ship's level-up have theirs), a short camera moment on the
// area, queued with the cutscenes. When the story ends the camera shows the machine once.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"
#include "tutorial/GoalText.h"

#include <cstdint>
#include <string>
#include <vector>

template <class T> class Fields;
class CutsceneController;
class PlayerInventory;
class SceneObject;
class Spaceship;
class StashArea;
class TextLabel;
class TutorialStoryTelling;
class UpgradeData;

class GoalBanner : public Component
{
  public:
    static constexpr float REFRESH_SECONDS = 0.1f;

    static void Describe(Fields<GoalBanner>& f);
    void Start() override;
    void Update() override;

    // The progress the banner shows now.
    GoalState State() const;
    // The reward line shown now ("" when none).
    const std::string& RewardText() const { return m_RewardShown; }

    void ShowReward(std::string text);

  private:
    GoalArea Area(const StashArea& area) const;
    std::string AreaName(const StashArea& area) const;
    void WatchArea(StashArea& area);
    void AreaPaidUnit(StashArea* area);
    void AreaUnlocked(StashArea* area);
    void Upgraded(UpgradeData* track);
    void StoryFinished();
    void Refresh();

    Handle<TextLabel> m_Label;
    Handle<StashArea> m_Machine;
    Handle<Spaceship> m_Spaceship;
    std::vector<UpgradeData*> m_Upgrades;
    PlayerInventory* m_Inventory = nullptr;
    Handle<TutorialStoryTelling> m_StoryTelling;
    Handle<CutsceneController> m_Camera;
    Handle<SceneObject> m_RewardContent;
    Handle<TextLabel> m_RewardLabel;
    float m_RewardSeconds = 3.0f;

    struct Watched
    {
        Handle<StashArea> Area;
        bool WasUnlocked = false;
        uint64_t CutscenesBefore = 0; // cutscenes asked for before its last unit
        std::string Name;
    };
    std::vector<Watched> m_Areas;
    std::string m_RewardShown;
    float m_RewardLeft = 0.0f;
    double m_LevelUpAt = -1.0; // game time of the last level-up's reward
    float m_RefreshLeft = 0.0f;
};
