/*
 * Queues the game's launch work with the engine: analytics, haptics, the social SDK object and the
 * daily reminders.
 */
#include "services/StartupHooks.h"

#include "platform/core/Engine.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Haptics.h"
#include "services/LocalNotificationHelper.h"
#include "services/SocialSdkInitializer.h"

void AnalyticsInitializer(Engine& engine)
{
    engine.Analytics().Initialize();
}
void VibrationInitializer(Engine& engine)
{
    engine.Haptics().Initialize();
}

void AddGameLoadHooks(Engine& engine)
{
    engine.AddLoadHook(AnalyticsInitializer);
    engine.AddLoadHook(VibrationInitializer);
    engine.AddLoadHook(SocialSdkInitializer::Create);
    // Reads the send and quiet-hours switches when it runs, so saved settings must be in place by
    // then.
    engine.AddLoadHook(LocalNotificationHelper::SetDailyReminders);
}
