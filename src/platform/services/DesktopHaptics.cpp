#include "platform/services/DesktopHaptics.h"

#include "platform/core/Log.h"

void DesktopHaptics::Pop()
{
    ++m_PopCount;
    Log::Debug("[Haptics] Pop");
}
