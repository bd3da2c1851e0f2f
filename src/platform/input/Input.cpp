/*
 * Replays the queued events in order, so a press and release within one frame set both edges and
 * leave the pointer not held.
 */
#include "platform/input/Input.h"

void Input::BeginFrame()
{
    m_Down = m_Up = false;
    m_KeysDown.clear();
    m_KeysUp.clear();
    for (const QueuedEvent& e : m_Queue)
    {
        switch (e.Kind)
        {
        case EventKind::Press:
            m_Down = m_Held = true;
            m_Position = e.Position;
            break;
        case EventKind::Move:
            m_Position = e.Position;
            break;
        case EventKind::Release:
            m_Up = true;
            m_Held = false;
            m_Position = e.Position;
            break;
        case EventKind::KeyDown:
            // Only a real change of state counts as an edge: a repeated down for a held key is
            // ignored.
            if (m_Keys.insert(e.KeyCode).second)
                m_KeysDown.insert(e.KeyCode);
            break;
        case EventKind::KeyUp:
            if (m_Keys.erase(e.KeyCode) > 0)
                m_KeysUp.insert(e.KeyCode);
            break;
        }
    }
    m_Queue.clear();
}
