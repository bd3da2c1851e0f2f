/*
 * Binds a cutscene step's delay, action and duration to named data fields.
 */
#include "presentation/TimedEvent.h"

#include "platform/data/Fields.h"

void TimedEvent::Describe(Fields<TimedEvent>& f)
{
    f.Field("m_Delay", &TimedEvent::m_Delay)
        .Field("m_Action", &TimedEvent::m_Action)
        .Field("m_Duration", &TimedEvent::m_Duration);
}
