/*
 * Counts each pop while haptics are enabled, then asks the browser for one short vibration.
 */
#include "web/WebHaptics.h"

#include <emscripten.h>

namespace
{
EM_JS(void, web_vibrate, (int milliseconds), {
    if (globalThis.navigator && navigator.vibrate)
        navigator.vibrate(milliseconds);
});
} // namespace

void WebHaptics::Pop()
{
    if (!IsEnabled())
        return;
    ++m_PopCount;
    web_vibrate(POP_MILLISECONDS);
}
