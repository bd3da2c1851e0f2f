// Singleton<T>: the instance placed in the scene, or one made on first use; duplicates remove themselves.

#include "support/TestEngine.h"

#include "foundation/Singleton.h"
#include "platform/data/Fields.h"

#include <gtest/gtest.h>

namespace
{
// Counts its hooks, so the tests can tell a single initialization from a repeated one whichever of
// Instance and Awake comes first.
class Counter : public Singleton<Counter>
{
  public:
    int Initialized = 0;
    int Awoken = 0;
    void Awake() override
    {
        ++Awoken;
        // The override hides the base version, so it has to pass the call on or Singleton's own
        // creation step would be skipped.
        Singleton<Counter>::Awake();
    }

  protected:
    void Initialize() override { ++Initialized; }
};

// Asks for the counter in its creation handler, which may run before the placed counter's own.
class EarlyAsker : public Component
{
  public:
    // What Instance returned during Awake, kept so the test can compare it with the placed counter
    // after loading.
    Counter* Got = nullptr;
    void Awake() override { Got = Counter::Instance(GetScene()); }
};

class SingletonTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterType<Counter>("Counter");
        RegisterType<EarlyAsker>("EarlyAsker");
    }
    // Counts the live objects that hold a Counter. Destroyed ones are skipped because they can
    // still be in the scene's list.
    int Holders() const
    {
        int n = 0;
        for (const auto& o : engine.GetScene().Objects())
            n += !o->IsDestroyed() && o->GetComponent<Counter>() != nullptr;
        return n;
    }
    // Mutable so that the const Holders can reach the scene through it.
    mutable TestEngine engine;
};

TEST_F(SingletonTest, WithoutOneInTheSceneTheFirstRequestMakesExactlyOne)
{
    engine.Load(R"({"objects": []})");
    Counter* first = Counter::Instance(engine.GetScene());
    ASSERT_NE(first, nullptr);
    // The object made on demand takes the name Counter, which tells it apart from one placed under
    // another name.
    EXPECT_EQ(first->Object().Name(), "Counter");
    EXPECT_EQ(Counter::Instance(engine.GetScene()), first);
    EXPECT_EQ(Holders(), 1);
    EXPECT_EQ(first->Initialized, 1);
    EXPECT_TRUE(first->Object().KeepsAcrossLoads());
}

TEST_F(SingletonTest, ThePlacedOneIsTheInstanceAndIsInitialisedOnce)
{
    engine.Load(R"({"objects": [{"name": "Placed", "components": [{"type": "Counter"}]}]})");
    Counter* placed = engine.Object("Placed").GetComponent<Counter>();
    EXPECT_EQ(Counter::Instance(engine.GetScene()), placed);
    EXPECT_EQ(Counter::Instance(engine.GetScene()), placed);
    // Awake and two requests have all happened by now, yet Initialize ran only once.
    EXPECT_EQ(placed->Initialized, 1);
}

TEST_F(SingletonTest, APlacedOneAskedForBeforeItsCreationHandlerStays)
{
    // Under one root, every object is active before the first creation handler of the tree runs.
    engine.Load(R"({"objects": [{"name": "Level", "children": [
                       {"name": "Asker", "components": [{"type": "EarlyAsker"}]},
                       {"name": "Placed", "components": [{"type": "Counter"}]}]}]})");
    // Asker is listed before Placed, so its request can come while Placed has not yet had its
    // Awake. The request must find the placed counter instead of making another, and the later
    // Awake must not take its own object for a duplicate.
    Counter* placed = engine.Object("Placed").GetComponent<Counter>();
    EXPECT_EQ(engine.Object("Asker").GetComponent<EarlyAsker>()->Got, placed);
    EXPECT_FALSE(engine.Object("Placed").IsDestroyed());
    EXPECT_EQ(placed->Awoken, 1);
    EXPECT_EQ(Counter::Instance(engine.GetScene()), placed);
    EXPECT_EQ(placed->Initialized, 1);
    EXPECT_EQ(Holders(), 1);
}

TEST_F(SingletonTest, EachSceneHasItsOwnInstance)
{
    engine.Load(R"({"objects": [{"name": "Placed", "components": [{"type": "Counter"}]}]})");
    // Both engines live at the same time, so an instance shared across scenes would show up as the
    // same pointer.
    TestEngine other;
    other.Load(R"({"objects": []})");
    Counter* here = Counter::Instance(engine.GetScene());
    Counter* there = Counter::Instance(other.GetScene());
    ASSERT_NE(there, nullptr);
    EXPECT_NE(there, here);
    EXPECT_EQ(&there->GetScene(), &other.GetScene());
    EXPECT_EQ(there->Object().Name(), "Counter");
    EXPECT_FALSE(engine.Object("Placed").IsDestroyed()) << "the other scene's instance is no duplicate here";
    EXPECT_EQ(Holders(), 1);
}

TEST_F(SingletonTest, ASecondOneRemovesItsOwnObjectWhenCreated)
{
    engine.Load(R"({"objects": [{"name": "Placed", "components": [{"type": "Counter"}]}]})");
    Counter* placed = Counter::Instance(engine.GetScene());
    SceneObject& late = engine.GetScene().CreateObject("Late");
    late.AddComponent<Counter>();
    // The object is already active, so its Awake runs within AddComponent and the duplicate is
    // gone by the time that call returns.
    EXPECT_TRUE(late.IsDestroyed());
    EXPECT_EQ(Counter::Instance(engine.GetScene()), placed);
    EXPECT_EQ(Holders(), 1);
}

TEST_F(SingletonTest, TheInstanceSurvivesASceneLoadAndADestroyedOneIsForgotten)
{
    engine.Load(R"({"objects": []})");
    Counter* made = Counter::Instance(engine.GetScene());
    // The second scene has no counter of its own, so the pointer can only match if the first one
    // was kept.
    engine.Load(R"({"objects": [{"name": "Other"}]})");
    EXPECT_EQ(Counter::Instance(engine.GetScene()), made);
    // Destroys the instance behind the singleton's back; the next request must notice this and not
    // return the stale pointer.
    engine.GetScene().DestroyImmediate(made->Object());
    Counter* again = Counter::Instance(engine.GetScene());
    ASSERT_NE(again, nullptr);
    // Tests that the new one is alive, not that its address differs from made, since freed memory
    // may be handed out again.
    EXPECT_FALSE(again->Object().IsDestroyed());
}
} // namespace
