/*
 * Wraps a cutscene's body in its events and a turn in the scene's queue: Play hands over a start
 * function, and DoAnimation gives the turn back at the end.
 */
#include "presentation/CutsceneBase.h"

#include "platform/data/Fields.h"
#include "presentation/CutsceneQueue.h"

void CutsceneBase::Describe(Fields<CutsceneBase>& f)
{
    DescribeCutscene(f);
}

void CutsceneBase::Play()
{
    GetScene().Service<CutsceneQueue>().Play(*this,
                                             [this] { return m_Routine = StartRoutine(DoAnimation()); });
}

bool CutsceneBase::IsPlaying() const
{
    return GetScene().Service<CutsceneQueue>().Playing() == this;
}

void CutsceneBase::OnDisable()
{
    // Switched off half-way: its routine is gone, so it no longer holds the camera.
    if (!IsRoutineRunning(m_Routine))
        GetScene().Service<CutsceneQueue>().Finished(*this);
}

Routine CutsceneBase::DoAnimation()
{
    m_OnStart.Invoke();
    co_await Animate();
    m_OnFinish.Invoke();
    // Last, so that the next cutscene begins only after m_OnFinish has been invoked.
    GetScene().Service<CutsceneQueue>().Finished(*this);
}
