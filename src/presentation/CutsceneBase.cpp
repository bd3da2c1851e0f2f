#include "presentation/CutsceneBase.h"

#include "platform/data/Fields.h"

namespace
{
// Borrows the cutscene, so it stops with it and the finish event it names stays valid.
Routine FinishAfter(Component& cutscene, RoutineHandle body, const SceneEvent& onFinish)
{
    while (cutscene.IsRoutineRunning(body))
        co_await NextFrame{};
    onFinish.Invoke();
}
} // namespace

void CutsceneBase::Describe(Fields<CutsceneBase>& f)
{
    f.Field("m_OnStart", &CutsceneBase::m_OnStart).Field("m_OnFinish", &CutsceneBase::m_OnFinish);
}

void CutsceneBase::Play()
{
    m_OnStart.Invoke();
    RoutineHandle body = StartRoutine(Animate());
    StartRoutine(FinishAfter(*this, body, m_OnFinish));
}
