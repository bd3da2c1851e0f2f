/*
 * Picks a random enter animation and starts it through two animator parameters, whose names are
 * hashed once at start-up.
 */
#include "player/BreathingSystemAnimationBehaviour.h"

#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/data/Fields.h"

const int BreathingSystemAnimationBehaviour::RNG_HASH = Animator::StringToHash("RNG");
const int BreathingSystemAnimationBehaviour::EMOTE_HASH = Animator::StringToHash("EMOTE");

void BreathingSystemAnimationBehaviour::Describe(Fields<BreathingSystemAnimationBehaviour>& f)
{
    f.Field("m_EnterAnimations", &BreathingSystemAnimationBehaviour::m_EnterAnimations)
        .Field("m_Animator", &BreathingSystemAnimationBehaviour::m_Animator);
}

void BreathingSystemAnimationBehaviour::PlayOnEnterAnimation()
{
    if (!m_Animator)
        return;
    // The upper bound is exclusive, hence the + 1: with 3 animations, n is 1, 2 or 3.
    const int n = GetRandom().Range(1, m_EnterAnimations + 1);
    // Set before the trigger, so the choice is already in place when the transition fires.
    m_Animator->SetInteger(RNG_HASH, n);
    m_Animator->SetTrigger(EMOTE_HASH);
}
