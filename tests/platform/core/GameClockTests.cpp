// The game clock over long play: it is summed in double from the exact frame times, so timed actions do
// not drift however long one launch runs.

#include "support/TestEngine.h"

#include "platform/core/Routine.h"
#include "platform/data/Fields.h"

#include <gtest/gtest.h>

namespace
{
class StepCounter : public Component
{
  public:
    int Steps = 0;
    void FixedUpdate() override { ++Steps; }
};

class Alarm : public Component
{
  public:
    double RangAt = -1.0;
    void Arm(float seconds) { StartRoutine(Wait(seconds)); }

  private:
    Routine Wait(float seconds)
    {
        co_await WaitForSeconds{seconds};
        RangAt = GameTime();
    }
};

TEST(GameClockTest, ExactSixtiethsSumToExactSecondsOverManyFrames)
{
    TestEngine engine;
    constexpr int FRAMES = 120000; // 2,000 s
    for (int i = 0; i < FRAMES; ++i)
        engine.Get().Frame(1.0 / 60.0);
    // A float 1/60 is 1/60 + 9e-10 s; summed 120,000 times that is 0.1 ms off.
    EXPECT_NEAR(engine.Get().Clock().Time(), 2000.0, 1e-7);
    EXPECT_EQ(engine.Get().Clock().FrameCount(), static_cast<uint64_t>(FRAMES));
    EXPECT_FLOAT_EQ(engine.Get().Clock().DeltaTime(), 1.0f / 60.0f) << "the Parts get their float";
}

TEST(GameClockTest, AfterFortyHoursAWaitStillEndsOnItsFrame)
{
    // Near 143,000 s a float clock's spacing is 1/64 s: a sixtieth added to it rounds.
    TestEngine engine;
    RegisterType<Alarm>("GameClockAlarm");
    engine.Load(R"({"objects": [{"name": "Alarm", "components": [{"type": "GameClockAlarm"}]}]})");
    const double forty = 40 * 3600.0;
    // Forty hours go by in frames of a tenth of a second (the longest the engine takes), then sixtieths.
    for (int i = 0; i < 40 * 36000; ++i)
        engine.Get().Frame(0.1);
    // Forty hours of double sums are some microseconds off; a float frame time put it 2 ms off.
    EXPECT_NEAR(engine.Get().Clock().Time(), forty, 1e-4);
    Alarm& alarm = engine.Component<Alarm>("Alarm");
    const double armedAt = engine.Get().Clock().Time();
    alarm.Arm(0.5f);
    for (int i = 0; i < 29; ++i)
        engine.Get().Frame(1.0 / 60.0);
    EXPECT_LT(alarm.RangAt, 0.0) << "rang early at " << alarm.RangAt;
    engine.Get().Frame(1.0 / 60.0);
    EXPECT_NEAR(alarm.RangAt - armedAt, 0.5, 1e-6) << "on the 30th frame, half a second later";
}

TEST(GameClockTest, FixedStepsKeepTheirFiftyPerSecond)
{
    TestEngine engine;
    RegisterType<StepCounter>("GameClockStepCounter");
    engine.Load(R"({"objects": [{"name": "Counter", "components": [{"type": "GameClockStepCounter"}]}]})");
    for (int i = 0; i < 60 * 600; ++i) // ten minutes
        engine.Get().Frame(1.0 / 60.0);
    EXPECT_NEAR(engine.Get().Clock().Time(), 600.0, 1e-8);
    EXPECT_EQ(engine.Component<StepCounter>("Counter").Steps, 50 * 600);
    EXPECT_FLOAT_EQ(engine.Get().Clock().FixedDeltaTime(), 0.02f);
}
} // namespace
