/*
 * Turns the key frames of the hand's animation into events, and sends the release trigger back to
 * the animator. PlayerLife starts the carry on OnPlayerLift and calls TriggerRelease once the
 * astronaut has arrived.
 */
#include "player/GodHandAnimationBehaviour.h"

#include "platform/animation/Animator.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"

void GodHandAnimationBehaviour::Describe(Fields<GodHandAnimationBehaviour>& f)
{
    f.Field("m_Animator", &GodHandAnimationBehaviour::m_Animator)
        .Inject("m_Player", &GodHandAnimationBehaviour::m_Player)
        .Field("m_PositionToLock", &GodHandAnimationBehaviour::m_PositionToLock)
        .Method("GrabPlayer", &GodHandAnimationBehaviour::GrabPlayer)
        .Method("LiftPlayer", &GodHandAnimationBehaviour::LiftPlayer)
        .Method("FinishedAnimation", &GodHandAnimationBehaviour::FinishedAnimation);
}

void GodHandAnimationBehaviour::GrabPlayer()
{
    OnPlayerGrabbed.Raise();
}

void GodHandAnimationBehaviour::LiftPlayer()
{
    OnPlayerLift.Raise();
}

void GodHandAnimationBehaviour::FinishedAnimation()
{
    // Listeners run while the hand's object is still active; switching it off comes last.
    OnFinish.Raise();
    Object().SetActive(false);
}

void GodHandAnimationBehaviour::TriggerRelease()
{
    // Without an animator the release does nothing.
    if (m_Animator)
        m_Animator->SetTrigger(RELEASE_TRIGGER);
}
