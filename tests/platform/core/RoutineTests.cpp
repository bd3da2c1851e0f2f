// Routines: the first step runs inside StartRoutine; waits count frames or game seconds; stopping.

#include "support/Recorder.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace
{
// Steps coroutines frame by frame through a test engine and checks when each part of them runs.
// The routines write their steps into a shared trace; a test starts one on the fixture's
// component, advances some frames and reads the count, names and times of the entries. The cases
// cover timed and next-frame waits, several ways to stop a routine, and one routine awaiting
// another, where both end together. The expected counts rest on frames of a sixtieth of a second.
struct Trace
{
    std::vector<std::pair<std::string, double>> Steps; // what, game time
};

// The number of entries tells where the routine stands: 1 in the timed wait, 2 in the frame wait,
// 3 when finished. The references are kept across the waits, so the component and the trace must
// outlast the routine.
Routine Waiter(Component& owner, Trace& trace, float seconds)
{
    trace.Steps.emplace_back("begin", owner.GameTime());
    co_await WaitForSeconds{seconds};
    trace.Steps.emplace_back("waited", owner.GameTime());
    co_await NextFrame{};
    trace.Steps.emplace_back("next", owner.GameTime());
}

// Has no end of its own, so only a stop can halt it. It writes once at the start and once per
// frame, which makes n + 1 entries after n frames.
Routine Ticker(Trace& trace)
{
    for (;;)
    {
        trace.Steps.emplace_back("tick", 0.0);
        co_await NextFrame{};
    }
}

class RoutineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Must come before the load, because the scene text names the component by its type.
        Recorder::Register();
        engine.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "ticks": false}]}]})");
        engine.Frames(1);
    }
    Recorder& Owner() { return engine.Component<Recorder>("A"); }
    size_t Ticks() const { return trace.Steps.size(); }
    TestEngine engine;
    Trace trace;
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall)
{
    Owner().StartRoutine(Waiter(Owner(), trace, 1.0f));
    ASSERT_EQ(trace.Steps.size(), 1u);
    EXPECT_EQ(trace.Steps[0].first, "begin");
}

TEST_F(RoutineTest, WaitsGameSecondsThenOneFrame)
{
    // The fixture has already run a frame, so waits are measured from this reading and not from
    // zero.
    const double started = engine.Get().Clock().Time();
    Owner().StartRoutine(Waiter(Owner(), trace, 0.5f));
    engine.Frames(29); // 29/60 s: not yet
    EXPECT_EQ(trace.Steps.size(), 1u);
    // The 30th frame completes 30/60 s, the 0.5 s asked for.
    engine.Frames(1);
    ASSERT_EQ(trace.Steps.size(), 2u);
    EXPECT_NEAR(trace.Steps[1].second - started, 0.5, 1e-4);
    engine.Frames(1);
    ASSERT_EQ(trace.Steps.size(), 3u);
    EXPECT_GT(trace.Steps[2].second, trace.Steps[1].second);
}

TEST_F(RoutineTest, StoppingEndsRoutinesByHandleByOwnerAndByDeactivation)
{
    const struct
    {
        const char* Name;
        std::function<void(Recorder&, RoutineHandle)> Stop;
    } cases[] = {
        {"handle", [](Recorder& r, RoutineHandle h) { r.StopRoutine(h); }},
        {"all of the owner", [](Recorder& r, RoutineHandle) { r.StopAllRoutines(); }},
        {"deactivating the object", [](Recorder& r, RoutineHandle) { r.Object().SetActive(false); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        trace.Steps.clear();
        // Undoes the deactivation of an earlier round, so the rows can stand in any order.
        Owner().Object().SetActive(true);
        RoutineHandle handle = Owner().StartRoutine(Ticker(trace));
        engine.Frames(2);
        // One tick inside StartRoutine and one in each of the two frames.
        EXPECT_EQ(Ticks(), 3u);
        EXPECT_TRUE(Owner().IsRoutineRunning(handle));
        c.Stop(Owner(), handle);
        engine.Frames(3);
        // Three more frames add nothing; a routine that had survived would have reached 6.
        EXPECT_EQ(Ticks(), 3u);
        EXPECT_FALSE(Owner().IsRoutineRunning(handle));
    }
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning)
{
    Owner().StartRoutine(Ticker(trace));
    Owner().SetEnabled(false);
    engine.Frames(2);
    EXPECT_EQ(Ticks(), 3u);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStartAnother)
{
    // Passed by reference because StartRoutine returns the handle only after the first step has
    // run. The routine reads it after its first wait, when it has been set.
    RoutineHandle self;
    Recorder& owner = Owner();
    // The lambda is a temporary that is gone after this statement, while the coroutine runs on. It
    // therefore captures nothing and takes what it needs as parameters, which are kept with the
    // coroutine.
    self = owner.StartRoutine(
        [](Recorder& r, RoutineHandle& me, Trace& t) -> Routine
        {
            co_await NextFrame{};
            r.StartRoutine(Ticker(t));
            r.StopRoutine(me); // the rest of this step still runs; nothing after the next wait does
            co_await NextFrame{};
            t.Steps.emplace_back("never", 0.0);
        }(owner, self, trace));
    engine.Frames(3);
    // An empty trace would pass the loop below without checking anything.
    ASSERT_FALSE(trace.Steps.empty());
    for (const auto& step : trace.Steps)
        EXPECT_EQ(step.first, "tick");
    EXPECT_FALSE(owner.IsRoutineRunning(self));
}
// Awaiting a routine: the inner one starts inside the await, and the outer one goes on in the step the
// inner one ends in; stopping the outer one (or losing the inner one's component) ends both.
Routine Outer(Component& owner, Trace& trace, float innerWait)
{
    trace.Steps.emplace_back("outer begins", owner.GameTime());
    co_await Waiter(owner, trace, innerWait);
    trace.Steps.emplace_back("outer goes on", owner.GameTime());
    co_await NextFrame{};
    trace.Steps.emplace_back("outer ends", owner.GameTime());
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsInsideItsAwaiterAndHandsBackInTheStepItEnds)
{
    const double started = engine.Get().Clock().Time();
    RoutineHandle h = Owner().StartRoutine(Outer(Owner(), trace, 0.25f));
    ASSERT_EQ(Ticks(), 2u) << "the inner routine's first step runs inside the start";
    EXPECT_EQ(trace.Steps[1].first, "begin");
    engine.Frames(15); // 0.25 s: the inner wait ends
    ASSERT_EQ(Ticks(), 3u);
    EXPECT_EQ(trace.Steps[2].first, "waited");
    engine.Frames(1); // the inner routine ends and the outer one goes on in the same step
    ASSERT_EQ(Ticks(), 5u);
    EXPECT_EQ(trace.Steps[3].first, "next");
    EXPECT_EQ(trace.Steps[4].first, "outer goes on");
    EXPECT_DOUBLE_EQ(trace.Steps[4].second, trace.Steps[3].second);
    // 15 frames for the 0.25 s wait and one more for the inner routine's NextFrame.
    EXPECT_NEAR(trace.Steps[3].second - started, 16.0 / 60.0, 1e-4);
    EXPECT_TRUE(Owner().IsRoutineRunning(h));
    engine.Frames(1);
    ASSERT_EQ(Ticks(), 6u);
    EXPECT_FALSE(Owner().IsRoutineRunning(h));
}

// Reads the component again after its wait, so resuming it once the component is destroyed would
// touch a dead object.
Routine Borrowing(Recorder& r, Trace& t)
{
    t.Steps.emplace_back("inner", r.GameTime());
    co_await NextFrame{};
    t.Steps.emplace_back("inner again", r.GameTime());
}

TEST_F(RoutineTest, StoppingTheAwaitingRoutineOrLosingTheInnerOnesComponentEndsBoth)
{
    RoutineHandle h = Owner().StartRoutine(Outer(Owner(), trace, 1.0f));
    Owner().StopRoutine(h);
    // 120 frames are 2 s, twice the inner wait, so an inner routine left running would have added
    // entries by now.
    engine.Frames(120);
    EXPECT_EQ(Ticks(), 2u);

    // The inner routine borrows a component that goes away: the whole chain stops.
    trace.Steps.clear();
    SceneObject& other = engine.GetScene().CreateObject("B");
    Recorder& borrowed = other.AddComponent<Recorder>();
    // Started on A's component while the inner routine works on B's. The starter stays alive, so
    // only the loss of B can end the chain.
    h = Owner().StartRoutine(
        [](Recorder& inner, Trace& t) -> Routine
        {
            co_await Borrowing(inner, t);
            t.Steps.emplace_back("outer goes on", 0.0);
        }(borrowed, trace));
    engine.GetScene().DestroyImmediate(other);
    engine.Frames(3);
    // Only the entry from the start is there: neither the inner routine nor the outer one went on.
    ASSERT_EQ(Ticks(), 1u);
    EXPECT_FALSE(Owner().IsRoutineRunning(h));
}
} // namespace
