/*
 * Queues a camera focus on a chosen object and runs it as one routine: move in, play the shake,
 * hold, move back, give the turn back. The moves come from CutsceneRig, and the queue decides when
 * Focus starts. m_Routine is set when the turn comes and lets OnDisable tell a stopped shot from a
 * running one.
 */
#include "presentation/CutsceneController.h"

#include "platform/animation/FeedbackPlayer.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "presentation/CutsceneQueue.h"

void CutsceneController::Describe(Fields<CutsceneController>& f)
{
    DescribeRig(f);
    f.Field("m_ZoomTarget", &CutsceneController::m_ZoomTarget)
        .Field("m_Shake", &CutsceneController::m_Shake)
        .Field("m_FocusDuration", &CutsceneController::m_FocusDuration)
        .Method("FocusAndZoom", &CutsceneController::FocusAndZoomOn);
}

void CutsceneController::Awake()
{
    CheckRig(*this);
}

void CutsceneController::OnDisable()
{
    // Switched off half-way: its routine is gone, so it no longer holds the camera.
    if (!IsRoutineRunning(m_Routine))
        GetScene().Service<CutsceneQueue>().Finished(*this);
}

void CutsceneController::FocusAndZoom(SceneNode* target)
{
    // The request may wait behind other cutscenes, so the target is kept by handle and looked up
    // again when the shot starts.
    Handle<SceneObject> targetObject(target ? &target->Object() : nullptr);
    GetScene().Service<CutsceneQueue>().Play(*this, [this, targetObject]
                                             { return m_Routine = StartRoutine(Focus(targetObject)); });
}

void CutsceneController::FocusAndZoomOn(const std::string& targetName)
{
    SceneObject* target = GetScene().Find(targetName);
    if (!target)
    {
        Log::Error(
            "CutsceneController on '{}' found no active object named '{}' to focus on; check the event's "
            "argument in the scene file.",
            Object().Name(), targetName);
        return;
    }
    FocusAndZoom(&target->Node());
}

Routine CutsceneController::Focus(Handle<SceneObject> target)
{
    SceneObject* t = target.Get(); // read inside the first step, which runs at once
    // With no target, or one destroyed meanwhile, MoveIn leaves the holder in place and only
    // zooms.
    co_await MoveIn(*this, t ? &t->Node() : nullptr, m_ZoomTarget);
    const Handle<FeedbackPlayer> shake(m_Shake);
    if (FeedbackPlayer* s = shake.Get())
        s->PlayFeedbacks();
    co_await WaitForSeconds{m_FocusDuration};
    co_await MoveBack(*this);
    GetScene().Service<CutsceneQueue>().Finished(*this);
}
