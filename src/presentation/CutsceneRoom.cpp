/*
 * Fires a list of timed events in the middle of the shared camera shot, one strictly after the
 * other, and moves back only when the last has run its duration.
 */
#include "presentation/CutsceneRoom.h"

#include "platform/data/Fields.h"

void CutsceneRoom::Describe(Fields<CutsceneRoom>& f)
{
    DescribeCutscene(f);
    DescribeRig(f);
    f.Field("m_ZoomTarget", &CutsceneRoom::m_ZoomTarget)
        .Field("m_ZoomAmount", &CutsceneRoom::m_ZoomAmount)
        .Field("m_UnlockEffects", &CutsceneRoom::m_UnlockEffects);
}

void CutsceneRoom::Awake()
{
    CheckRig(*this);
}

Routine CutsceneRoom::Animate()
{
    co_await MoveIn(*this, m_ZoomTarget.Get(), m_ZoomAmount);
    for (size_t i = 0; i < m_UnlockEffects.size(); ++i)
    {
        // Times add up: two effects with delay 1 and duration 2 fire 1 and 4 seconds after the
        // move in.
        co_await WaitForSeconds{m_UnlockEffects[i].Delay()};
        m_UnlockEffects[i].Action().Invoke();
        co_await WaitForSeconds{m_UnlockEffects[i].Duration()};
    }
    co_await MoveBack(*this);
}
