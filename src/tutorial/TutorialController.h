#pragma once
// Leads a new player through the first minutes as a chain of steps: the opening story, walking to the
// broken machine, mining the listed nodes, feeding the machine and, later, getting back to the ship when
// oxygen runs low. Each step points the way with a guide line from the astronaut, waits for one game
// event, stores its completion (saved at once) and starts the next; every start, finish and failure is
// reported to analytics. At start-up the chain is walked again and stored steps are skipped in the same
// call, so a returning player resumes at the first step not yet done.
//
// Analytics order follows the chain's nesting: a step's successor is started before the step itself is
// reported finished ("02-Machine" started before "01-Story" finished, "04-Repair" before "03-Mining").
//
// A step whose event can no longer come finishes at once: the machine already repaired when the machine
// or repair step starts, or no listed node left to mine when the mining step begins.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

template <class T> class Fields;
class CollectableBase;
class CollectableResource;
class LineRenderer;
class Player;
class PlayerLife;
class Spaceship;
class SpaceshipDoor;
class StashArea;
class TutorialStoryTelling;

class TutorialController : public Component
{
  public:
    static constexpr const char* SAVE_KEY = "TUTORIAL_STEP{0}_COMPLETED";
    static constexpr float MINING_STEP_DELAY = 2.0f;

    static void Describe(Fields<TutorialController>& f);
    void Awake() override;
    void Start() override;

    bool Step2Completed() const { return IsStored(STEP_2_SAVE_KEY); }
    bool Step3Completed() const { return IsStored(STEP_3_SAVE_KEY); }
    bool Step4Completed() const { return IsStored(STEP_4_SAVE_KEY); }
    bool StepOxygenCompleted() const { return IsStored(STEP_OXYGEN_SAVE_KEY); }

  private:
    bool IsStored(const std::string& key) const;
    void SetStored(const std::string& key, bool completed);

    void ShowArrow(SceneNode& from, SceneNode& to);
    Routine DoShowArrow(Handle<SceneObject> from, Handle<SceneObject> to);
    void HideArrow();
    Routine WaitAndDo(float waitTime, std::function<void()> callback);

    void ShowOxygen();
    void StoryFinished();
    void StartStep2();
    void FinishStep2();
    void StartStep3();
    void StartMining();
    void FinishMining(CollectableBase* node);
    void FinishStep3();
    void StartStep4();
    void FinishStep4();
    void TrackOxygenTutorial();
    void StartOxygenTutorial();
    void FinishOxygenTutorial();
    void AbortOxygenTutorial(PlayerLife* life);

    // The first listed node still to mine, in array order, or null.
    CollectableResource* FirstUndepleted() const;
    void PointAtNode(CollectableResource& node);
    bool MachineRepaired() const;
    void SetDoorsLocked(bool locked);

    std::string STEP_2_SAVE_KEY;
    std::string STEP_3_SAVE_KEY;
    std::string STEP_4_SAVE_KEY;
    std::string STEP_OXYGEN_SAVE_KEY;

    Handle<Player> m_Player;
    Handle<LineRenderer> m_Arrow;
    RoutineHandle m_ArrowRoutine;
    Handle<TutorialStoryTelling> m_StoryTelling;
    Handle<StashArea> m_MachineStashArea;
    Handle<SceneObject> m_PlayerOxygenUI;
    std::vector<Handle<SpaceshipDoor>> m_Doors;
    Handle<SceneObject> m_ExitSigns;
    Handle<Spaceship> m_Spaceship;
    std::vector<Handle<CollectableResource>> m_ResourcesToMine;
    Handle<SceneNode> m_StashAreaDropPlace;
};
