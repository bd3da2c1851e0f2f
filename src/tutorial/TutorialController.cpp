/*
 * Runs the tutorial as a chain of saved steps driven by events. A Start method passes straight on
 * when its step is completed; otherwise it sets the step up, usually with a guide line and a
 * subscription to the event that ends it. The matching Finish method unsubscribes, saves the step
 * and starts the next, so a restart resumes at the first unfinished one. All steps share one guide
 * line and one routine, which is why a step hides its line before the next may draw. The oxygen
 * lesson is armed at the end of the chain and, unlike the others, can fail and be tried again.
 */
#include "tutorial/TutorialController.h"

#include "foundation/SaveKeys.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/LineRenderer.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "resources/CollectableResource.h"
#include "services/AnalyticsHelper.h"
#include "ship/Spaceship.h"
#include "ship/SpaceshipDoor.h"
#include "ship/StashArea.h"
#include "tutorial/TutorialStoryTelling.h"

namespace
{
// These names go to analytics only. The save keys are built separately in Awake, so renaming a
// step here does not lose a player's progress.
const std::string STORY_STEP = "01-Story";
const std::string MACHINE_STEP = "02-Machine";
const std::string MINING_STEP = "03-Mining";
const std::string REPAIR_STEP = "04-Repair";
const std::string OXYGEN_STEP = "Custom01-Oxygen";

void SetActive(SceneObject* object, bool active)
{
    if (object)
        object->SetActive(active);
}
} // namespace

void TutorialController::Describe(Fields<TutorialController>& f)
{
    f.Inject("m_Player", &TutorialController::m_Player)
        .Field("m_Arrow", &TutorialController::m_Arrow)
        .Field("m_StoryTelling", &TutorialController::m_StoryTelling)
        .Field("m_MachineStashArea", &TutorialController::m_MachineStashArea)
        .Field("m_PlayerOxygenUI", &TutorialController::m_PlayerOxygenUI)
        .Field("m_Doors", &TutorialController::m_Doors)
        .Field("m_ExitSigns", &TutorialController::m_ExitSigns)
        .Inject("m_Spaceship", &TutorialController::m_Spaceship)
        .Field("m_ResourcesToMine", &TutorialController::m_ResourcesToMine)
        .Field("m_StashAreaDropPlace", &TutorialController::m_StashAreaDropPlace);
}

void TutorialController::Awake()
{
    // Built in Awake so that the keys exist before Start begins to consult and store steps.
    STEP_2_SAVE_KEY = SaveKeys::TutorialStepCompleted("2");
    STEP_3_SAVE_KEY = SaveKeys::TutorialStepCompleted("3");
    STEP_4_SAVE_KEY = SaveKeys::TutorialStepCompleted("4");
    STEP_OXYGEN_SAVE_KEY = SaveKeys::TutorialStepCompleted("OXYGEN");
    const std::string& name = Object().Name();
    if (!m_StoryTelling)
        Log::Error(
            "TutorialController '{}' needs m_StoryTelling, the opening story; set it in the scene file.",
            name);
    if (!m_MachineStashArea)
        Log::Error(
            "TutorialController '{}' needs m_MachineStashArea, the machine's stash area; set it in the "
            "scene file.",
            name);
    if (!m_Arrow)
        Log::Error(
            "TutorialController '{}' needs m_Arrow, the guide line (a LineRenderer); set it in the scene "
            "file.",
            name);
}

bool TutorialController::IsStored(const std::string& key) const
{
    return SaveKeys::IsFlagSet(Component::Store(), key);
}

void TutorialController::SetStored(const std::string& key, bool completed)
{
    Component::Store().SetInt(key, completed ? 1 : 0);
    // Flushed at once, so that a finished step does not depend on some later flush to survive a
    // restart.
    Component::Store().Flush();
}

void TutorialController::Start()
{
    // Must come before the step logic: StartStep2 may show the line straight away, and hiding it
    // afterwards would undo that.
    if (m_Arrow)
        m_Arrow->Object().SetActive(false);
    // A missing story counts as a completed one, so the tutorial still runs.
    if (!m_StoryTelling || m_StoryTelling->Completed())
        StartStep2();
    else
    {
        m_StoryTelling->OnCompleted.Subscribe<&TutorialController::StoryFinished>(this);
        AnalyticsHelper::TutorialStarted(GetEngine(), STORY_STEP);
    }
    // Comes after the step logic because StartStep2 can finish step 2 on the spot when the machine
    // is already repaired. While the step is open both stay hidden: FinishStep2 brings back the
    // exit signs, and the first walk out of the ship brings back the oxygen display.
    if (!Step2Completed())
    {
        SetActive(m_PlayerOxygenUI.Get(), false);
        m_Spaceship->OnPlayerExit.Subscribe<&TutorialController::ShowOxygen>(this);
        SetActive(m_ExitSigns.Get(), false);
    }
}

// Guide line

void TutorialController::ShowArrow(SceneNode& from, SceneNode& to)
{
    if (!m_Arrow)
        return;
    // Stops the previous routine first; otherwise two would write different ends into the same
    // line every frame.
    if (m_ArrowRoutine)
        StopRoutine(m_ArrowRoutine);
    m_Arrow->Object().SetActive(true);
    m_ArrowRoutine = StartRoutine(DoShowArrow(&from.Object(), &to.Object()));
}

// Follows both ends every frame until stopped; the astronaut moves under it.
Routine TutorialController::DoShowArrow(Handle<SceneObject> from, Handle<SceneObject> to)
{
    // The routine works on its own handles, since it outlives the call that started it, and tests
    // them again each frame. It ends by itself once an end or the line is gone.
    const Handle<LineRenderer> line = m_Arrow;
    std::vector<glm::vec3> points(2);
    while (from && to && line)
    {
        points[0] = from->Node().Position();
        points[1] = to->Node().Position();
        line->SetPositions(points);
        co_await NextFrame{};
    }
}

// May be called with no line showing, as happens when a step finishes without having drawn one.
void TutorialController::HideArrow()
{
    if (m_ArrowRoutine)
        StopRoutine(m_ArrowRoutine);
    m_ArrowRoutine.Reset();
    if (m_Arrow)
        m_Arrow->Object().SetActive(false);
}

// The callback is taken by value so that it lives in the coroutine through the wait, after the
// caller's temporary is gone.
Routine TutorialController::WaitAndDo(float waitTime, std::function<void()> callback)
{
    co_await WaitForSeconds{waitTime};
    if (callback)
        callback();
}

void TutorialController::ShowOxygen()
{
    // Unsubscribes itself, as only the first exit has anything to show.
    m_Spaceship->OnPlayerExit.Unsubscribe<&TutorialController::ShowOxygen>(this);
    SetActive(m_PlayerOxygenUI.Get(), true);
}

void TutorialController::StoryFinished()
{
    // The next step starts before this one is reported, so analytics can receive the machine
    // step's start ahead of the story's finish.
    StartStep2();
    AnalyticsHelper::TutorialFinished(GetEngine(), STORY_STEP);
}

// The machine's stash area, once unlocked, raises neither OnEnter nor OnSpendResource again.
bool TutorialController::MachineRepaired() const
{
    return m_MachineStashArea && m_MachineStashArea->IsUnlocked();
}

void TutorialController::SetDoorsLocked(bool locked)
{
    for (SpaceshipDoor* door : Targets(m_Doors))
        if (door)
            locked ? door->Lock() : door->Unlock();
}

// Step 2: walk to the machine.

void TutorialController::StartStep2()
{
    // Completed steps fall through within one call: with steps 2 and 3 saved, this goes on to
    // StartStep3 and StartStep4, and the guide line points at the drop place right away.
    if (Step2Completed())
    {
        StartStep3();
        return;
    }
    // The doors stay locked until FinishStep2 opens them, so every way of ending this step has to
    // go through that method.
    SetDoorsLocked(true);
    if (m_MachineStashArea)
    {
        ShowArrow(m_Player->Node(), m_MachineStashArea->Node());
        m_MachineStashArea->OnEnter.Subscribe<&TutorialController::FinishStep2>(this);
        // Already standing in it when the story ends: no new entry comes, but the first unit paid says
        // the astronaut is there (and the area hides for good once paid).
        m_MachineStashArea->OnSpendResource.Subscribe<&TutorialController::FinishStep2>(this);
    }
    // Reported before the check below, so that the step's start always precedes its finish in
    // analytics.
    AnalyticsHelper::TutorialStarted(GetEngine(), MACHINE_STEP);
    // Repaired before the story ended: the astronaut could never enter it, and the doors would stay locked.
    if (MachineRepaired())
        FinishStep2();
}

// Entering and paying both lead here, so both subscriptions go at once. Otherwise an entry
// followed by the first unit paid would finish the step twice and start two mining delays.
void TutorialController::FinishStep2()
{
    if (m_MachineStashArea)
    {
        m_MachineStashArea->OnEnter.Unsubscribe<&TutorialController::FinishStep2>(this);
        m_MachineStashArea->OnSpendResource.Unsubscribe<&TutorialController::FinishStep2>(this);
    }
    SetDoorsLocked(false);
    SetActive(m_ExitSigns.Get(), true);
    // Has to precede StartStep3, which may pass on to step 4 and draw a new line immediately.
    HideArrow();
    SetStored(STEP_2_SAVE_KEY, true);
    StartStep3();
    AnalyticsHelper::TutorialFinished(GetEngine(), MACHINE_STEP);
}

// Step 3: mine the listed nodes.

void TutorialController::StartStep3()
{
    if (Step3Completed())
    {
        StartStep4();
        return;
    }
    // The node is chosen when the delay ends, not now, so nodes mined in the meantime are skipped.
    StartRoutine(WaitAndDo(MINING_STEP_DELAY, [this] { StartMining(); }));
}

void TutorialController::StartMining()
{
    if (CollectableResource* node = FirstUndepleted())
    {
        PointAtNode(*node);
        AnalyticsHelper::TutorialStarted(GetEngine(), MINING_STEP);
        return;
    }
    // Nothing left to point at (all mined already, or none listed): the step is done as it starts.
    AnalyticsHelper::TutorialStarted(GetEngine(), MINING_STEP);
    FinishStep3();
}

CollectableResource* TutorialController::FirstUndepleted() const
{
    // The order of the list is the order of guidance; distance to the player plays no part.
    for (CollectableResource* node : Targets(m_ResourcesToMine))
        if (node && !node->IsDepleted())
            return node;
    return nullptr;
}

// Only the node pointed at is listened to. With A, B and C listed and the line on A, mining B
// changes nothing yet; when A runs out, FirstUndepleted passes over B and the line moves to C.
void TutorialController::PointAtNode(CollectableResource& node)
{
    ShowArrow(m_Player->Node(), node.Node());
    node.OnBaseDepleted.Subscribe<&TutorialController::FinishMining>(this);
}

void TutorialController::FinishMining(CollectableBase* node)
{
    // Drops the spent node, so that it cannot advance the tutorial a second time.
    if (node)
        node->OnBaseDepleted.Unsubscribe<&TutorialController::FinishMining>(this);
    // Relies on the node already reporting itself depleted when it raises the event; if it did
    // not, the same node would be chosen again.
    if (CollectableResource* next = FirstUndepleted())
        PointAtNode(*next);
    else
        FinishStep3();
}

void TutorialController::FinishStep3()
{
    // Hidden before StartStep4 draws its own line to the drop place; the other way round the new
    // line would vanish.
    HideArrow();
    SetStored(STEP_3_SAVE_KEY, true);
    StartStep4();
    AnalyticsHelper::TutorialFinished(GetEngine(), MINING_STEP);
}

// Step 4: feed the machine.

void TutorialController::StartStep4()
{
    if (Step4Completed())
    {
        TrackOxygenTutorial();
        return;
    }
    if (m_StashAreaDropPlace)
        ShowArrow(m_Player->Node(), *m_StashAreaDropPlace);
    // The first unit paid ends the step; the machine need not be fully repaired.
    if (m_MachineStashArea)
        m_MachineStashArea->OnSpendResource.Subscribe<&TutorialController::FinishStep4>(this);
    AnalyticsHelper::TutorialStarted(GetEngine(), REPAIR_STEP);
    // Paid in full while mining: no unit will ever be fed again.
    if (MachineRepaired())
        FinishStep4();
}

void TutorialController::FinishStep4()
{
    if (m_MachineStashArea)
        m_MachineStashArea->OnSpendResource.Unsubscribe<&TutorialController::FinishStep4>(this);
    // Hides the line to the drop place here, because the oxygen lesson draws none until it is
    // triggered.
    HideArrow();
    SetStored(STEP_4_SAVE_KEY, true);
    AnalyticsHelper::TutorialFinished(GetEngine(), REPAIR_STEP);
    TrackOxygenTutorial();
}

// Oxygen: armed after the repair, run on the first low-oxygen warning or revival.

void TutorialController::TrackOxygenTutorial()
{
    // Also reached at startup when step 4 is already saved, so the lesson is armed again in each
    // session until it has been completed.
    if (StepOxygenCompleted())
        return;
    if (PlayerOxygen* oxygen = m_Player->GetPlayerOxygen())
        oxygen->OnOxygenLow.Subscribe<&TutorialController::StartOxygenTutorial>(this);
    if (PlayerLife* life = m_Player->GetPlayerLife())
        life->OnRevive.Subscribe<&TutorialController::StartOxygenTutorial>(this);
}

void TutorialController::StartOxygenTutorial()
{
    if (StepOxygenCompleted())
        return;
    PlayerOxygen* oxygen = m_Player->GetPlayerOxygen();
    PlayerLife* life = m_Player->GetPlayerLife();
    // Both triggers are removed whichever one fired; otherwise a low-oxygen warning followed by a
    // revival would start the lesson twice.
    if (oxygen)
        oxygen->OnOxygenLow.Unsubscribe<&TutorialController::StartOxygenTutorial>(this);
    if (life)
        life->OnRevive.Unsubscribe<&TutorialController::StartOxygenTutorial>(this);
    ShowArrow(m_Player->Node(), m_Spaceship->Node());
    // From here the lesson has two exits: reaching the ship completes it and dying aborts it. Each
    // handler removes both subscriptions.
    m_Spaceship->OnPlayerEntered.Subscribe<&TutorialController::FinishOxygenTutorial>(this);
    if (life)
        life->OnDeath.Subscribe<&TutorialController::AbortOxygenTutorial>(this);
    AnalyticsHelper::TutorialStarted(GetEngine(), OXYGEN_STEP);
}

void TutorialController::FinishOxygenTutorial()
{
    m_Spaceship->OnPlayerEntered.Unsubscribe<&TutorialController::FinishOxygenTutorial>(this);
    // If this stayed subscribed, a later death would report a completed lesson as failed.
    if (PlayerLife* life = m_Player->GetPlayerLife())
        life->OnDeath.Unsubscribe<&TutorialController::AbortOxygenTutorial>(this);
    HideArrow();
    SetStored(STEP_OXYGEN_SAVE_KEY, true);
    AnalyticsHelper::TutorialFinished(GetEngine(), OXYGEN_STEP);
}

// Nothing is saved here, so the lesson remains open: after a restart TrackOxygenTutorial arms both
// triggers again.
void TutorialController::AbortOxygenTutorial(PlayerLife*)
{
    m_Spaceship->OnPlayerEntered.Unsubscribe<&TutorialController::FinishOxygenTutorial>(this);
    PlayerLife* life = m_Player->GetPlayerLife();
    if (life)
        life->OnDeath.Unsubscribe<&TutorialController::AbortOxygenTutorial>(this);
    HideArrow();
    AnalyticsHelper::TutorialFailed(GetEngine(), OXYGEN_STEP);
    // Only a revival starts it again; a low-oxygen warning alone no longer does.
    if (life)
        life->OnRevive.Subscribe<&TutorialController::StartOxygenTutorial>(this);
}
