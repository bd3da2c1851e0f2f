// The night rule of the reminders works from the time of day with its fraction of a second.

#include "platform/core/Log.h"
#include "services/LocalNotificationHelper.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
using TimePoint = LocalNotificationHelper::TimePoint;
using std::chrono::milliseconds;

// A local wall-clock time on a fixed day, whatever the machine's time zone.
TimePoint Local(int hour, int minute, int second, int millisecond, int day = 10)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 5;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t)) + milliseconds(millisecond);
}

TEST(ReminderNightRuleTest, AReminderMovedOutOfTheNightLandsOnEightExactly)
{
    bool adjusted = false;
    // Rounded down to whole seconds the shift kept the 0.6 s: 08:00:00.6.
    EXPECT_EQ(LocalNotificationHelper::AdjustDNDDateTime(Local(23, 10, 0, 600), adjusted),
              Local(8, 0, 0, 0, 11));
    EXPECT_TRUE(adjusted);
    EXPECT_EQ(LocalNotificationHelper::AdjustDNDDateTime(Local(3, 0, 59, 999), adjusted), Local(8, 0, 0, 0));
    EXPECT_TRUE(adjusted);
    EXPECT_EQ(LocalNotificationHelper::AdjustDNDDateTime(Local(22, 0, 0, 0), adjusted),
              Local(8, 0, 0, 0, 11));
    EXPECT_TRUE(adjusted);
}

TEST(ReminderNightRuleTest, JustAfterEightIsDayAndEightItselfIsNight)
{
    bool adjusted = true;
    // Rounded down, 08:00:00.4 was 08:00:00, inside the quiet hours.
    EXPECT_EQ(LocalNotificationHelper::AdjustDNDDateTime(Local(8, 0, 0, 400), adjusted), Local(8, 0, 0, 400));
    EXPECT_FALSE(adjusted);
    EXPECT_EQ(LocalNotificationHelper::AdjustDNDDateTime(Local(8, 0, 0, 0), adjusted), Local(8, 0, 0, 0));
    EXPECT_TRUE(adjusted) << "both bounds count as inside";
    EXPECT_EQ(LocalNotificationHelper::AdjustDNDDateTime(Local(21, 59, 59, 999), adjusted),
              Local(21, 59, 59, 999));
    EXPECT_FALSE(adjusted);
}

TEST(ReminderNightRuleTest, TheLineStillShowsWholeSeconds)
{
    LogCapture log;
    bool adjusted = false;
    const TimePoint moved = LocalNotificationHelper::AdjustDNDDateTime(Local(23, 10, 0, 600), adjusted);
    EXPECT_TRUE(
        log.Contains("Notification was trying to schedule to 23:10:00. It's within DND hours (22:00:00 - "
                     "08:00:00). Rescheduling it to " +
                     LocalNotificationHelper::DateTimeText(moved)));
}
} // namespace
