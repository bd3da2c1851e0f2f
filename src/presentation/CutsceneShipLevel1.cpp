/*
 * Plays one feedback in the middle of the shared camera shot and holds the camera for a fixed time
 * before moving back.
 */
#include "presentation/CutsceneShipLevel1.h"

#include "platform/animation/FeedbackPlayer.h"
#include "platform/data/Fields.h"

void CutsceneShipLevel1::Describe(Fields<CutsceneShipLevel1>& f)
{
    DescribeCutscene(f);
    DescribeRig(f);
    f.Field("m_ZoomTarget", &CutsceneShipLevel1::m_ZoomTarget)
        .Field("m_ZoomAmount", &CutsceneShipLevel1::m_ZoomAmount)
        .Field("m_Shake", &CutsceneShipLevel1::m_Shake)
        .Field("m_FocusDuration", &CutsceneShipLevel1::m_FocusDuration);
}

void CutsceneShipLevel1::Awake()
{
    CheckRig(*this);
}

Routine CutsceneShipLevel1::Animate()
{
    co_await MoveIn(*this, m_ZoomTarget.Get(), m_ZoomAmount);
    const Handle<FeedbackPlayer> shake(m_Shake);
    if (FeedbackPlayer* s = shake.Get())
        s->PlayFeedbacks();
    // Counted from the moment the shake is triggered, and waited out even when no shake is set;
    // the shake's own length does not change it.
    co_await WaitForSeconds{m_FocusDuration};
    co_await MoveBack(*this);
}
