#pragma once
// One step of a cutscene's effects: wait Delay seconds, invoke Action, wait Duration seconds.

#include "platform/scene/SceneEvent.h"

template <class T> class Fields;

struct TimedEvent
{
    float m_Delay = 0.0f;
    SceneEvent m_Action;
    float m_Duration = 0.0f;

    static void Describe(Fields<TimedEvent>& f);

    float Delay() const { return m_Delay; }
    const SceneEvent& Action() const { return m_Action; }
    float Duration() const { return m_Duration; }
};
