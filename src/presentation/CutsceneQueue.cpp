#include "presentation/CutsceneQueue.h"

#include "platform/scene/Component.h"

void CutsceneQueue::Play(Component& cutscene, Begin begin)
{
    m_Waiting.push_back(Entry{Handle<Component>(&cutscene), std::move(begin), {}, ++m_NextSerial});
    if (!IsPlaying())
        BeginNext();
}

void CutsceneQueue::Finished(const Component& cutscene)
{
    if (m_Current.Cutscene.Get() == &cutscene)
        BeginNext();
}

Component* CutsceneQueue::Playing() const
{
    return IsPlaying() ? m_Current.Cutscene.Get() : nullptr;
}

bool CutsceneQueue::IsPlaying() const
{
    Component* current = m_Current.Cutscene.Get();
    // A cutscene whose routine was stopped without finishing (its object switched off) no longer holds
    // the camera.
    return current && (m_Starting || current->IsRoutineRunning(m_Current.Routine));
}

void CutsceneQueue::BeginNext()
{
    m_Current = Entry{};
    m_Starting = false;
    while (!m_Waiting.empty())
    {
        Entry next = std::move(m_Waiting.front());
        m_Waiting.pop_front();
        Component* cutscene = next.Cutscene.Get();
        if (!cutscene)
            continue; // destroyed while it waited
        const uint64_t serial = next.Serial;
        Begin start = next.Start;
        m_Current = std::move(next);
        m_Starting = true;
        const RoutineHandle routine = start(); // its first step runs now and may finish or queue others
        if (m_Current.Serial == serial)
        {
            m_Starting = false;
            m_Current.Routine = routine;
        }
        return;
    }
}
