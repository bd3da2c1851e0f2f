/*
 * Remembers whether the astronaut is in the area and switches its exit objects; neither setter
 * calls the other, so the caller drives both.
 */
#include "player/BreathingSystem.h"

#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "player/BreathingSystemAnimationBehaviour.h"

void BreathingSystem::Describe(Fields<BreathingSystem>& f)
{
    f.Field("m_Walkable", &BreathingSystem::m_Walkable)
        .Field("m_Exits", &BreathingSystem::m_Exits)
        .Field("m_Animator", &BreathingSystem::m_Animator);
}

void BreathingSystem::SwitchExitsTo(bool enabled)
{
    for (SceneObject* exit : Targets(m_Exits))
        if (exit)
            exit->SetActive(enabled);
}

void BreathingSystem::SetPlayerIsHereTo(bool enabled)
{
    m_PlayerIsHere = enabled;
    // The old value is not compared, so a repeated true plays the animation again.
    if (enabled && m_Animator)
        m_Animator->PlayOnEnterAnimation();
}
