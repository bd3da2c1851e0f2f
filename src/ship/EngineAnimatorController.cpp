/*
 * Turns the stash area's OnResourceStashed event into an animator trigger. Start makes the
 * subscription, and from then on each raise passes through AnimateDrop to TriggerAnimation, which
 * scene wiring can also call by name.
 */
#include "ship/EngineAnimatorController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "ship/StashArea.h"

void EngineAnimatorController::Describe(Fields<EngineAnimatorController>& f)
{
    f.Field("m_Animator", &EngineAnimatorController::m_Animator)
        .Field("m_StashArea", &EngineAnimatorController::m_StashArea)
        .Method("TriggerAnimation", &EngineAnimatorController::TriggerAnimation);
}

void EngineAnimatorController::Start()
{
    // Without a stash area only the automatic reaction is lost; TriggerAnimation still works.
    if (!m_StashArea)
    {
        Log::Error("EngineAnimatorController on '{}' needs m_StashArea; set it in the scene file.",
                   Object().Name());
        return;
    }
    m_StashArea->OnResourceStashed.Subscribe<&EngineAnimatorController::AnimateDrop>(this);
}

void EngineAnimatorController::TriggerAnimation(const std::string& animation)
{
    // With no animator set, the call does nothing.
    if (m_Animator)
        m_Animator->SetTrigger(animation);
}

void EngineAnimatorController::AnimateDrop()
{
    TriggerAnimation(RESOURCE_COLLECTED_PARAMETER);
}
