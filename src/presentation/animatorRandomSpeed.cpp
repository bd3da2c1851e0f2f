/*
 * Looks up the Animator beside it and sets its speed once.
 */
#include "presentation/animatorRandomSpeed.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneObject.h"

void animatorRandomSpeed::Start()
{
    m_Animator = GetComponent<Animator>();
    if (!m_Animator)
    {
        Log::Error(
            "Component animatorRandomSpeed on '{}' needs an Animator on the same object; add one in the "
            "scene file.",
            Object().Name());
        return;
    }
    // Drawn a single time, so each copy keeps its own pace; at 1.1 a 1.1 s clip takes 1 s.
    m_Animator->SetSpeed(GetRandom().Range(speed1, speed2));
}
