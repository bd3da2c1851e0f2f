/*
 * Counts and logs pops while IsEnabled() holds, whether or not Initialize ran.
 */
#include "platform/services/DesktopHaptics.h"

#include "platform/core/Log.h"

void DesktopHaptics::Pop()
{
    if (!IsEnabled())
        return;
    ++m_PopCount;
    Log::Debug("[Haptics] Pop");
}
