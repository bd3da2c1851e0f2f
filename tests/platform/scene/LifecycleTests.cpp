// The order in which the engine calls component handlers, over start-up and frames.

#include "support/Recorder.h"
#include "support/TestEngine.h"

#include "platform/data/SceneInstaller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

namespace
{
class Service : public Component
{
};

// Records whether its injected service was already there when Awake ran.
class NeedsService : public Recorder
{
  public:
    Service* m_Service = nullptr;
    static void Describe(Fields<NeedsService>& f)
    {
        f.Field("label", &NeedsService::label).Inject("m_Service", &NeedsService::m_Service);
    }
    // The pointer is tested at the moment of the call, so the text shows whether injection came
    // first; with label "A" the entry reads "A.Awake(injected)".
    void Awake() override { Note(m_Service ? "Awake(injected)" : "Awake(empty)"); }
};

class ServiceInstaller : public SceneInstaller
{
  public:
    Service* m_Service = nullptr;
    // The scene gives this field as an object's name, "Services", and it ends up pointing to the
    // Service component there.
    static void Describe(Fields<ServiceInstaller>& f) { f.Field("m_Service", &ServiceInstaller::m_Service); }
    void InstallBindings() override
    {
        Journal::Current().Entries.push_back("InstallBindings");
        // Binds the Service already in the scene, which is where NeedsService gets its m_Service
        // from.
        Container().BindInstance<Service>(m_Service);
    }
};

// Makes a copy of its template in Update, once.
class Spawner : public Component
{
  public:
    SceneObject* m_Template = nullptr;
    int m_AtFrame = 2;
    static void Describe(Fields<Spawner>& f)
    {
        f.Field("template", &Spawner::m_Template).Field("atFrame", &Spawner::m_AtFrame);
    }
    void Update() override
    {
        // Counts down on each Update and acts only on reaching exactly zero: from 2, the first
        // Update leaves 1 and the second spawns. Later values are negative, so there is no second
        // copy; a start value of 0 would skip the spawn.
        if (--m_AtFrame == 0)
        {
            // The two entries bracket Instantiate, so whatever lands between them ran inside that
            // call.
            Journal::Current().Entries.push_back("spawn");
            GetScene().Instantiate(*m_Template);
            Journal::Current().Entries.push_back("spawned");
        }
    }
};

// A middle class without an Update of its own, and a derived Update that calls it: the derived type
// ticks every frame (it used to be dropped once the call reached the empty base handler).
class NoUpdateOfItsOwn : public Component
{
};
class CallsTheBaseUpdate : public NoUpdateOfItsOwn
{
  public:
    int Updates = 0;
    void Update() override
    {
        // The middle class has no Update, so this reaches the handler of Component itself; the
        // count below shows that ticking goes on afterwards.
        NoUpdateOfItsOwn::Update();
        ++Updates;
    }
};
class LateOnly : public Component
{
  public:
    // The body can be empty: overriding the handler is what puts the type on the late list.
    void LateUpdate() override {}
};

class RecordingPhysics : public IPhysicsWorld
{
  public:
    void Step(float) override { Journal::Current().Entries.push_back("physics"); }
};

class LifecycleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Recorder::Register();
        RegisterType<Service>("Service");
        RegisterType<NeedsService>("NeedsService");
        RegisterType<ServiceInstaller>("ServiceInstaller");
        RegisterType<Spawner>("Spawner");
        // The journal is reached through a static call and is not a member of the fixture, so
        // entries from an earlier test could otherwise still be there.
        Journal::Current().Clear();
    }
    // Returns the journal's own list, which grows as frames run; OneFrame returns a copy instead.
    std::vector<std::string>& Entries() { return Journal::Current().Entries; }
    // Entries of one frame, from a clean journal.
    std::vector<std::string> OneFrame()
    {
        // Clears before the frame and not after it, so a test can still look at the same frame
        // through Entries().
        Entries().clear();
        engine.Frames(1);
        return Entries();
    }
    TestEngine engine;
};

TEST_F(LifecycleTest, StartUpInjectsThenWakesEveryoneThenStartsBeforeTheFirstFrame)
{
    engine.Load(R"({"objects": [
        {"name": "Services", "components": [{"type": "Service"}, {"type": "ServiceInstaller", "m_Service": "Services"}]},
        {"name": "A", "components": [{"type": "NeedsService", "label": "A"}, {"type": "Recorder", "label": "A2", "ticks": false}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "B", "ticks": false}],
         "children": [{"name": "Sleeping", "active": false, "components": [{"type": "Recorder", "label": "S"}]}]}
    ]})");
    // ElementsAre allows no extra entries, so this also shows that the inactive "Sleeping" child
    // did not wake. Each component gets Awake and OnEnable as a pair before the next one wakes.
    EXPECT_THAT(Entries(), ElementsAre("InstallBindings", "A.Awake(injected)", "A.OnEnable", "A2.Awake",
                                       "A2.OnEnable", "B.Awake", "B.OnEnable"));
    // A superset is enough because "A" is not given "ticks": false and may add tick entries to the
    // same frame.
    EXPECT_THAT(OneFrame(), IsSupersetOf({"A.Start", "A2.Start", "B.Start"}));
    EXPECT_EQ(Entries().front(), "A.Start"); // every Start of the scene before the first tick
}

TEST_F(LifecycleTest, AFrameRunsFixedStepsPhysicsUpdatesRoutinesThenLateUpdates)
{
    engine.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})");
    engine.GetScene().SetPhysics(std::make_unique<RecordingPhysics>());
    // Uses up A.Start, which would otherwise show in the exact list below.
    engine.Frames(1);
    auto& recorder = engine.Component<Recorder>("A");
    // The lambda captures nothing and takes the recorder as a parameter. The coroutine keeps its
    // parameters, but captures would vanish with the temporary lambda. It waits before its first
    // note, so starting it records nothing.
    recorder.StartRoutine(
        [](Recorder& r) -> Routine
        {
            for (;;)
            {
                co_await NextFrame{};
                r.Note("routine");
            }
        }(recorder));
    // 1/60 s frames against a 50 Hz step: this frame holds one fixed step.
    engine.Frames(4);
    EXPECT_THAT(OneFrame(), ElementsAre("A.FixedUpdate", "physics", "A.Update", "A.routine", "A.LateUpdate"));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeNotFrames)
{
    engine.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})");
    const struct
    {
        float FrameTime;
        int Frames;
        // Each case covers one second of game time, hence 50 steps at 50 Hz. The last has two
        // half-second frames that would need 25 steps each, yet expects 10 in all, so a long frame
        // is held to 5.
        int ExpectedSteps;
    } cases[] = {{1.0f / 60.0f, 60, 50}, {1.0f / 30.0f, 30, 50}, {1.0f / 200.0f, 200, 50}, {0.5f, 2, 10}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.FrameTime);
        Entries().clear();
        engine.Frames(c.Frames, c.FrameTime);
        const auto steps = std::count(Entries().begin(), Entries().end(), "A.FixedUpdate");
        // One step of slack, because the cases share an engine and time left over from one, or
        // float rounding, can move a step across the boundary.
        EXPECT_NEAR(static_cast<double>(steps), c.ExpectedSteps, 1.0);
    }
}

TEST_F(LifecycleTest, ACopyMadeMidFrameWakesAtOnceAndStartsBeforeItsFirstTick)
{
    engine.Load(
        R"({"objects": [{"name": "Spawner", "components": [{"type": "Spawner", "template": "Template"}]}],
                    "templates": [{"name": "Template", "components": [{"type": "Recorder", "label": "Copy"}]}]})");
    EXPECT_TRUE(Entries().empty()) << "templates never wake";
    // Spawner's m_AtFrame defaults to 2, so the copy is made in the second of these frames.
    engine.Frames(2);
    auto start = std::find(Entries().begin(), Entries().end(), "spawn");
    ASSERT_NE(start, Entries().end());
    std::vector<std::string> after(start, Entries().end());
    // Five entries are compared below; the sixth means the copy also ticked after its Start, still
    // within the frame that made it.
    ASSERT_GE(after.size(), 6u);
    EXPECT_THAT(std::vector<std::string>(after.begin(), after.begin() + 5),
                ElementsAre("spawn", "Copy.Awake", "Copy.OnEnable", "spawned", "Copy.Start"));
}

TEST_F(LifecycleTest, DeactivationDisablesAndActivationEnablesWithoutWakingTwice)
{
    engine.Load(
        R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A", "ticks": false}]},
                                {"name": "Late", "active": false, "components": [{"type": "Recorder", "label": "L", "ticks": false}]}]})");
    engine.Frames(1);
    Entries().clear();
    engine.Object("A").SetActive(false);
    engine.Object("A").SetActive(true);
    engine.Object("Late").SetActive(true);
    engine.Frames(1);
    // "A" repeats neither Awake nor Start. "Late" wakes inside SetActive, but its Start waits for
    // the next frame.
    EXPECT_THAT(Entries(), ElementsAre("A.OnDisable", "A.OnEnable", "L.Awake", "L.OnEnable", "L.Start"));
}

TEST_F(LifecycleTest, OnlyEnabledComponentsOnActiveObjectsTick)
{
    engine.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]},
                                {"name": "Off", "components": [{"type": "Recorder", "label": "Off", "enabled": false}]}]})");
    engine.Frames(2);
    auto& a = engine.Component<Recorder>("A");
    a.SetEnabled(false);
    // OneFrame clears the journal first, so anything SetEnabled itself recorded does not count
    // here.
    EXPECT_THAT(OneFrame(), ElementsAre());
    a.SetEnabled(true);
    EXPECT_THAT(OneFrame(), ::testing::Contains("A.Update"));
    EXPECT_FALSE(std::count(Entries().begin(), Entries().end(), "A.Start")) << "Start runs once";
    EXPECT_EQ(std::count(Entries().begin(), Entries().end(), "Off.Awake") +
                  std::count(Entries().begin(), Entries().end(), "Off.Update"),
              0);
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndImmediateDoesNot)
{
    engine.Load(
        R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A", "ticks": false}]},
                                {"name": "B", "components": [{"type": "Recorder", "label": "B", "ticks": false}]}]})");
    engine.Frames(1);
    Entries().clear();
    engine.GetScene().Destroy(engine.Object("A"));
    // Destroy only queues the object: no handler has run yet.
    EXPECT_TRUE(Entries().empty());
    engine.GetScene().DestroyImmediate(engine.Object("B"));
    EXPECT_THAT(Entries(), ElementsAre("B.OnDisable", "B.OnDestroy"));
    engine.Frames(1);
    // The journal was not cleared in between, so B's entries still lead and A's follow from the
    // end of the frame.
    EXPECT_THAT(Entries(), ElementsAre("B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"));
    EXPECT_EQ(engine.GetScene().Find("A"), nullptr);
}

TEST_F(LifecycleTest, PauseAndResumeReachAwakeComponents)
{
    engine.Load(
        R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A", "ticks": false}]},
                                {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "Off"}]}]})");
    Entries().clear();
    engine.Get().SetPaused(true);
    engine.Get().SetPaused(false);
    // No frame runs here, so both calls arrive from within SetPaused. "Off" never woke and hears
    // neither.
    EXPECT_THAT(Entries(), ElementsAre("A.Pause", "A.Resume"));
}

TEST_F(LifecycleTest, TheListsAComponentTicksOnComeFromWhatItsTypeOverrides)
{
    Scene& scene = engine.GetScene();
    // Counts taken beforehand, so the checks below measure only what the three new components add.
    const size_t updates = scene.TickingCount(TickList::Update), lates = scene.TickingCount(TickList::Late);
    SceneObject& object = scene.CreateObject("Ticking");
    CallsTheBaseUpdate& derived = object.AddComponent<CallsTheBaseUpdate>();
    object.AddComponent<NoUpdateOfItsOwn>();
    object.AddComponent<LateOnly>();
    engine.Frames(10);
    EXPECT_EQ(derived.Updates, 10);
    // Three components were added but the list grew by one: NoUpdateOfItsOwn and LateOnly don't
    // override Update.
    EXPECT_EQ(scene.TickingCount(TickList::Update), updates + 1);
    EXPECT_EQ(scene.TickingCount(TickList::Late), lates + 1);
    EXPECT_EQ(scene.TickingCount(TickList::Fixed), 0u);
}

TEST_F(LifecycleTest, APausedEngineAdvancesNoTimeStepRoutineOrHandler)
{
    engine.Load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "A"}]}]})");
    engine.Frames(3);
    Engine& e = engine.Get();
    const double time = e.Clock().Time();
    const uint64_t frame = e.Clock().FrameCount();
    int resumed = 0;
    auto counter = [](int* n) -> Routine
    {
        while (true)
        {
            // Even a wait of zero seconds suspends until a later frame, so resumed stays 0 until
            // the engine runs again.
            co_await WaitForSeconds{0.0f};
            ++*n;
        }
    };
    engine.Object("A").GetComponent<Recorder>()->StartRoutine(counter(&resumed));
    Entries().clear();
    e.SetPaused(true);
    e.SetPaused(true); // said twice: heard once
    // Two seconds' worth of frames at 1/60 s, none of which may reach the clock.
    engine.Frames(120);
    EXPECT_THAT(Entries(), ElementsAre("A.Pause"));
    // Exact comparison of doubles is right here, since nothing at all may be added while paused.
    EXPECT_EQ(e.Clock().Time(), time);
    EXPECT_EQ(e.Clock().FrameCount(), frame);
    EXPECT_EQ(resumed, 0);

    e.SetPaused(false);
    engine.Frames(1);
    EXPECT_NEAR(e.Clock().Time(), time + TestEngine::FRAME, 1e-9) << "the time away never reaches the game";
    EXPECT_EQ(resumed, 1);
    EXPECT_THAT(Entries(), IsSupersetOf({"A.Resume", "A.Update", "A.LateUpdate"}));
}
} // namespace
