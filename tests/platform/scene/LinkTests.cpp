// Links between components that outlive their target: handles read as gone, subscriptions, scene-event
// calls and borrowed routines end with the component they belong to. Run under the sanitizers, these
// are the cases that used to read freed memory.

#include "support/TestEngine.h"

#include "platform/core/Event.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneEvent.h"

#include <gtest/gtest.h>

namespace
{
// Lives for the whole run, like a data asset's events.
Event<int> g_LongLived;

class Listener : public Component
{
  public:
    int Heard = 0;
    void Subscribe(Event<int>& e) { e.Subscribe<&Listener::Hear>(this); }
    void Hear(int value) { Heard += value; }
    Routine CountFrames(int* counter)
    {
        while (true)
        {
            ++*counter;
            ++Heard; // touches this component: it must not run once the component is gone
            co_await NextFrame{};
        }
    }
};

class Caller : public Component
{
  public:
    SceneEvent OnFire;
    static void Describe(Fields<Caller>& f) { f.Field("OnFire", &Caller::OnFire); }
};

class Target : public Component
{
  public:
    int Calls = 0;
    void Poke() { ++Calls; }
    static void Describe(Fields<Target>& f) { f.Method("Poke", &Target::Poke); }
};

class LinkTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterType<Caller>("LinkCaller");
        RegisterType<Target>("LinkTarget");
    }
    Listener& MakeListener(const std::string& name)
    {
        return m_Engine.GetScene().CreateObject(name).AddComponent<Listener>();
    }

    TestEngine m_Engine;
};

TEST_F(LinkTest, AHandleReadsAsGoneFromTheMomentItsTargetIsDestroyed)
{
    Scene& scene = m_Engine.GetScene();
    SceneObject& object = scene.CreateObject("A");
    Listener& listener = object.AddComponent<Listener>();
    Handle<SceneObject> objectHandle(&object);
    Handle<Listener> componentHandle(&listener);
    Handle<Component> asBase(&listener);
    EXPECT_EQ(componentHandle.Get(), &listener);
    EXPECT_EQ(asBase.Get(), &listener);

    object.SetActive(false); // inactive is not gone
    EXPECT_TRUE(componentHandle.IsLive());

    scene.Destroy(object);
    EXPECT_TRUE(objectHandle.IsLive()) << "a deferred destroy takes effect at the end of the frame";
    m_Engine.Frames(1);
    EXPECT_FALSE(objectHandle.IsLive());
    EXPECT_EQ(componentHandle.Get(), nullptr);
    EXPECT_FALSE(asBase);

    // The slot is used again by the next object; the old handles still read as gone.
    SceneObject& next = scene.CreateObject("B");
    next.AddComponent<Listener>();
    EXPECT_EQ(componentHandle.Get(), nullptr);
    EXPECT_EQ(objectHandle.Get(), nullptr);
}

TEST_F(LinkTest, ADestroyedSubscriberIsNeverCalledAndLeavesTheList)
{
    Listener& kept = MakeListener("Kept");
    Listener& doomed = MakeListener("Doomed");
    Event<int> local;
    for (Listener* l : {&kept, &doomed})
    {
        l->Subscribe(g_LongLived);
        l->Subscribe(local);
    }
    int plainCalls = 0;
    Connection plain = local.Subscribe(doomed.LifeReference(), [&](int) { ++plainCalls; });

    m_Engine.GetScene().DestroyImmediate(doomed.Object());
    g_LongLived.Raise(1); // the memory is still there until the frame ends
    m_Engine.Frames(1);   // now it is freed
    g_LongLived.Raise(2);
    local.Raise(5);

    EXPECT_EQ(kept.Heard, 3 + 5);
    EXPECT_EQ(plainCalls, 0);
    EXPECT_EQ(g_LongLived.SubscriberCount(), 1u);
    EXPECT_EQ(local.SubscriberCount(), 1u);
    local.Unsubscribe(plain); // ending an ended subscription is harmless
    g_LongLived.Clear();
}

TEST_F(LinkTest, ASceneEventSkipsACallWhoseTargetWasDestroyed)
{
    m_Engine.Load(R"({"objects": [
        {"name": "Caller", "components": [{"type": "LinkCaller", "OnFire": [
            {"target": "Gone", "component": "LinkTarget", "method": "Poke"},
            {"target": "Kept", "component": "LinkTarget", "method": "Poke"},
            {"target": "Hidden", "method": "SetActive", "argument": false}]}]},
        {"name": "Gone", "components": [{"type": "LinkTarget"}]},
        {"name": "Kept", "components": [{"type": "LinkTarget"}]},
        {"name": "Hidden"}]})");
    Scene& scene = m_Engine.GetScene();
    Listener& owner = MakeListener("Owner");
    int listened = 0;
    Caller& caller = m_Engine.Component<Caller>("Caller");
    caller.OnFire.AddListener(owner.LifeReference(), [&] { ++listened; });

    scene.Destroy(m_Engine.Object("Gone"));
    scene.Destroy(m_Engine.Object("Hidden"));
    scene.Destroy(owner.Object());
    m_Engine.Frames(1);
    caller.OnFire.Invoke();

    EXPECT_EQ(m_Engine.Component<Target>("Kept").Calls, 1);
    EXPECT_EQ(listened, 0);
}

TEST_F(LinkTest, ARoutineStartedOnAnotherComponentStopsWhenTheOneItRunsOnIsDestroyed)
{
    Listener& host = MakeListener("Host");
    Listener& borrowed = MakeListener("Borrowed");
    int frames = 0;
    RoutineHandle routine = host.StartRoutine(borrowed.CountFrames(&frames));
    m_Engine.Frames(2);
    EXPECT_EQ(frames, 3); // the first step runs inside StartRoutine

    m_Engine.GetScene().Destroy(borrowed.Object());
    m_Engine.Frames(3);
    EXPECT_EQ(frames, 4) << "it resumed once in the frame of the destroy, then stopped";
    EXPECT_FALSE(host.IsRoutineRunning(routine));
    EXPECT_EQ(m_Engine.GetScene().Routines().Count(), 0u);
}

} // namespace
