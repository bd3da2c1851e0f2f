// Object pools: the cyclic free-slot search, the pool manager's spawn/release and the timed return.

#include "support/TestEngine.h"

#include "foundation/ObjectPool.h"
#include "foundation/PoolManager.h"
#include "foundation/PoolParticle.h"
#include "game/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"
#include "player/DropableResource.h"
#include "player/DropableResourcePool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
// A pool of ints that numbers its objects 1, 2, 3, ... in creation order.
struct NumberedPool
{
    // Members initialize in declaration order, so this is 0 before Pool is built with a factory
    // that increments it. Declared after Pool, it would be reset or read uninitialized if the
    // factory ran during construction.
    int Made = 0;
    ObjectPool<int> Pool;
    // The factory captures this, so a NumberedPool must stay where it was built: in a copy, the
    // pool would go on counting in the original's Made.
    explicit NumberedPool(int size) : Pool([this] { return ++Made; }, size) {}
};

TEST(ObjectPoolTest, HandsOutInCyclicOrderStartingAfterTheFirstSlot)
{
    // In each case the first three calls give 2, 3, 1, so the last slot taken is index 0 and the
    // next search starts at index 1. With 1 released, it passes 2 and 3, wraps round to 1, and
    // then has to make 4. With 2 and 3 released, it finds 2, then 3, then makes 4.
    const struct
    {
        const char* Name;
        int Size;
        std::vector<int> Released; // released after the first `Size` items were handed out
        std::vector<int> Expected; // what the next GetItem calls return, after the first Size
    } cases[] = {
        {"all out: a fourth is made", 3, {}, {4, 5}},
        {"the first back is reused", 3, {1}, {1, 4}},
        {"the search starts after the last slot taken", 3, {2, 3}, {2, 3, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        NumberedPool p(c.Size);
        std::vector<int> first;
        for (int i = 0; i < c.Size; ++i)
            first.push_back(p.Pool.GetItem());
        // The search begins one slot past index 0, so object 2 comes first and object 1 only after
        // the wrap.
        EXPECT_THAT(first, ElementsAre(2, 3, 1));
        for (int r : c.Released)
            p.Pool.ReleaseItem(r);
        std::vector<int> next;
        for (size_t i = 0; i < c.Expected.size(); ++i)
            next.push_back(p.Pool.GetItem());
        EXPECT_EQ(next, c.Expected);
        // Handed out, minus released, plus handed out again: the third case gives 3 - 2 + 3 = 4.
        EXPECT_EQ(p.Pool.CountUsedItems(),
                  c.Size - static_cast<int>(c.Released.size()) + static_cast<int>(next.size()));
    }
}

TEST(ObjectPoolTest, ReleasingWhatItDidNotHandOutWarnsAndChangesNothing)
{
    // With two slots the first GetItem hands out object 2, which leaves object 1 in the pool but
    // free.
    NumberedPool p(2);
    const int out = p.Pool.GetItem();
    LogCapture log;
    p.Pool.ReleaseItem(42);
    p.Pool.ReleaseItem(1); // made but never handed out
    // An unknown value and a free member get the same warning, since what counts is whether the
    // item is handed out, not whether the pool made it.
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("This object pool does not contain the item provided: 42",
                            "This object pool does not contain the item provided: 1"));
    EXPECT_EQ(p.Pool.CountUsedItems(), 1);
    EXPECT_EQ(p.Pool.Count(), 2);
    // A proper release still works after the two refused ones, so they left the bookkeeping
    // intact.
    p.Pool.ReleaseItem(out);
    EXPECT_EQ(p.Pool.CountUsedItems(), 0);
}

class PoolManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The scene text names its component types, so they have to be registered before Load.
        RegisterGameTypes();
        engine.Load(
            R"({"objects": [{"name": "Pools", "components": [{"type": "PoolManager", "m_LogStatus": true, "m_Root": "Root"}]},
                                    {"name": "Root"}],
                        "templates": [{"name": "Spark", "components": [{"type": "PoolParticle", "m_Duration": 2}]},
                                      {"name": "Dust"}]})");
        // Templates sit in the same object list as ordinary objects. Whichever template is not
        // Spark is taken for dust, so a third template in the text above would need its own branch
        // here.
        for (const auto& o : engine.GetScene().Objects())
            if (o->IsTemplate())
                (o->Name() == "Spark" ? spark : dust) = o.get();
    }
    // Counts active and inactive copies alike. Copies carry their template's name, so the template
    // itself has to be left out by its flag.
    int Copies(const std::string& name) const
    {
        int n = 0;
        for (const auto& o : engine.GetScene().Objects())
            n += !o->IsTemplate() && o->Name() == name;
        return n;
    }
    // Mutable so that the const Copies can reach the scene through it.
    mutable TestEngine engine;
    // Neither pointer owns its template: SetUp takes both from the scene's own list, so they hold
    // only while that scene content is loaded.
    SceneObject* spark = nullptr;
    SceneObject* dust = nullptr;
};

TEST_F(PoolManagerTest, SpawnsMakeCopiesOnlyWhenNoneIsFree)
{
    SceneObject* first = PoolManager::SpawnObject(engine.GetScene(), *dust, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(Copies("Dust"), 1);
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_EQ(first->Node().Position(), glm::vec3(1, 2, 3));
    // The parent comes from the manager's m_Root field, which names the object Root in the scene
    // text.
    EXPECT_EQ(first->Node().Parent(), &engine.Object("Root").Node());
    // The first copy is still in use here, so a second has to be made.
    SceneObject* second = PoolManager::SpawnObject(engine.GetScene(), *dust);
    EXPECT_NE(second, first);
    EXPECT_EQ(Copies("Dust"), 2);
    PoolManager::ReleaseObject(engine.GetScene(), *first);
    EXPECT_FALSE(first->ActiveSelf());
    // The released copy is the only free one, so the same pointer must come back and the count
    // stays at 2.
    EXPECT_EQ(PoolManager::SpawnObject(engine.GetScene(), *dust), first);
    EXPECT_EQ(Copies("Dust"), 2);
}

TEST_F(PoolManagerTest, WarmingMakesInactiveCopiesOnceAndNeverResizes)
{
    PoolManager::WarmPool(engine.GetScene(), *dust, 3);
    // The pool for this template already exists, so the larger size is ignored and three copies
    // remain, not ten.
    PoolManager::WarmPool(engine.GetScene(), *dust, 10);
    EXPECT_EQ(Copies("Dust"), 3);
    for (const auto& o : engine.GetScene().Objects())
        if (!o->IsTemplate() && o->Name() == "Dust")
        {
            EXPECT_FALSE(o->ActiveSelf());
        }
}

TEST_F(PoolManagerTest, ReleasingAForeignObjectOnlyDeactivatesIt)
{
    SceneObject& stranger = engine.GetScene().CreateObject("Stranger");
    LogCapture log;
    PoolManager::ReleaseObject(engine.GetScene(), stranger);
    EXPECT_FALSE(stranger.ActiveSelf());
    // Not even a warning appears, unlike ObjectPool's own ReleaseItem, which warns about an item
    // it did not hand out.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PoolManagerTest, StatusIsLoggedOncePerTemplateInTheFrameAfterChanges)
{
    // One frame passes before the capture starts, so output from that first frame stays out of the
    // lines checked below.
    engine.Frames(1);
    LogCapture log;
    // Two Dust spawns and one release leave 1 in use of 2. The single Spark gives 1 of 1.
    SceneObject* a = PoolManager::SpawnObject(engine.GetScene(), *dust);
    PoolManager::SpawnObject(engine.GetScene(), *dust);
    PoolManager::ReleaseObject(engine.GetScene(), *a);
    PoolManager::SpawnObject(engine.GetScene(), *spark);
    // The calls themselves log nothing; the status waits for the next frame, so three Dust changes
    // end up as one line.
    EXPECT_TRUE(log.Lines().empty());
    engine.Frames(1);
    auto lines = log.Texts(LogLevel::Debug);
    // Sorting keeps the check independent of the order in which the pools report.
    std::sort(lines.begin(), lines.end());
    EXPECT_THAT(lines, ElementsAre("Object Pool for Prefab: Dust In Use: 1 Total 2",
                                   "Object Pool for Prefab: Spark In Use: 1 Total 1"));
    log.Clear();
    // Nothing changed since the last report, so this frame must stay silent.
    engine.Frames(1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PoolManagerTest, AParticleReturnsItselfItsDurationAfterEachActivation)
{
    engine.Frames(1);
    SceneObject* effect = PoolManager::SpawnObject(engine.GetScene(), *spark);
    engine.Frames(119); // 119/60 s
    EXPECT_TRUE(effect->ActiveSelf());
    engine.Frames(1); // 2 s
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_EQ(PoolManager::SpawnObject(engine.GetScene(), *spark), effect)
        << "returned to the pool, so reused";
    // Half of the 2 s has passed at the release. Were the old timer still running, it would fire
    // 60 frames into the next activation, within the 119 frames waited below.
    engine.Frames(60);
    PoolManager::ReleaseObject(engine.GetScene(), *effect); // early return stops the timer ...
    EXPECT_EQ(PoolManager::SpawnObject(engine.GetScene(), *spark), effect);
    engine.Frames(119); // ... and the next activation waits its own full 2 s
    EXPECT_TRUE(effect->ActiveSelf());
    engine.Frames(1);
    EXPECT_FALSE(effect->ActiveSelf());
}

// The manager stays across loads; its pools go with the scene whose templates and copies they hold.
TEST(PoolManagerReloadTest, AReloadDropsThePoolsAndTheNextSceneSpawnsCleanly)
{
    RegisterGameTypes();
    // The cases differ in where Root hangs. As a separate object it goes with the first scene; as
    // a child of the kept manager's object it stays.
    const struct
    {
        const char* Name;
        const char* Objects;
        // Whether a copy spawned after the reload is expected to have a parent.
        bool RootKept;
    } cases[] = {
        {"root in the scene",
         R"([{"name": "Pools", "components": [{"type": "PoolManager", "m_LogStatus": true, "m_Root": "Root"}]},
             {"name": "Root"}])",
         false},
        {"root under the kept manager",
         R"([{"name": "Pools", "components": [{"type": "PoolManager", "m_LogStatus": true, "m_Root": "Root"}],
              "children": [{"name": "Root"}]}])",
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TestEngine engine;
        engine.Load(
            std::string(R"({"objects": )") + c.Objects +
            R"(, "templates": [{"name": "Spark", "components": [{"type": "PoolParticle", "m_Duration": 2}]},
                                       {"name": "Dust"}]})");
        // Looks the template up afresh on each call, because the second Load replaces the
        // templates. The cast on the last return gives the lambda one return type, as a bare
        // nullptr would not match SceneObject*.
        auto findTemplate = [&](const std::string& name)
        {
            for (const auto& o : engine.GetScene().Objects())
                if (o->IsTemplate() && o->Name() == name)
                    return o.get();
            return static_cast<SceneObject*>(nullptr);
        };
        // Skips destroyed objects, so copies removed by a load do not count even while they are
        // still listed.
        auto copies = [&](const std::string& name)
        {
            int n = 0;
            for (const auto& o : engine.GetScene().Objects())
                n += !o->IsTemplate() && !o->IsDestroyed() && o->Name() == name;
            return n;
        };
        // The second Load fills this same Scene, so the reference is used on both sides of it.
        Scene& scene = engine.GetScene();
        PoolManager* manager = PoolManager::Instance(scene);
        PoolManager::WarmPool(scene, *findTemplate("Dust"), 3);
        PoolManager::SpawnObject(scene, *findTemplate("Dust"));
        PoolManager::SpawnObject(scene, *findTemplate("Spark")); // its return routine is running
        engine.Frames(1);
        // The spawned Dust is one of the three warmed copies, so the total does not grow.
        ASSERT_EQ(copies("Dust"), 3);

        // The new scene brings neither a manager nor a Root, so whatever serves the next spawn has
        // to come from the kept manager.
        engine.Load(R"({"objects": [], "templates": [{"name": "Ember"}]})");
        EXPECT_EQ(PoolManager::Instance(scene), manager) << "the manager stays";
        EXPECT_EQ(copies("Dust"), 0);
        EXPECT_EQ(copies("Spark"), 0);
        LogCapture log;
        SceneObject* ember = PoolManager::SpawnObject(scene, *findTemplate("Ember"));
        ASSERT_NE(ember, nullptr);
        EXPECT_EQ(ember->Node().Parent() != nullptr, c.RootKept)
            << "a root that went with the scene is forgotten";
        // 150 frames are 2.5 s, beyond the 2 s of the Spark spawned before the reload. A surviving
        // pool or return routine could show up as a Dust or Spark line, so Ember's must be the
        // only one.
        engine.Frames(150); // past the old spark's duration
        EXPECT_THAT(log.Texts(LogLevel::Debug),
                    ElementsAre("Object Pool for Prefab: Ember In Use: 1 Total 1"));
        PoolManager::ReleaseObject(scene, *ember);
        EXPECT_EQ(PoolManager::SpawnObject(scene, *findTemplate("Ember")), ember);
        EXPECT_EQ(copies("Ember"), 1);
    }
}
} // namespace

namespace
{
// Binds the factory for new pickups: each call instantiates the template and returns the copy's
// DropableResource.
class PickupInstaller : public SceneInstaller
{
  public:
    SceneObject* m_Template = nullptr;
    // The key has to match the "template" entry of the component in the scene text.
    static void Describe(Fields<PickupInstaller>& f) { f.Field("template", &PickupInstaller::m_Template); }
    void InstallBindings() override
    {
        // A local copy lets the factory capture the pointer itself instead of this. The scene is
        // captured by reference and has to outlive the binding.
        SceneObject* original = m_Template;
        Scene& scene = GetScene();
        Container().BindFactory<DropableResource>(
            [&scene, original] { return scene.Instantiate(*original).GetComponent<DropableResource>(); });
    }
};

TEST(DropableResourcePoolTest, ReusesOnlyPickupsThatFinishedInTheOrderTheyFinished)
{
    RegisterGameTypes();
    RegisterType<PickupInstaller>("PickupInstaller");
    TestEngine engine;
    engine.Load(
        R"({"objects": [{"name": "Setup", "components": [{"type": "PickupInstaller", "template": "Pickup"}]},
                                {"name": "Pool", "components": [{"type": "DropableResourcePool"}]}],
                    "templates": [{"name": "Pickup", "components": [{"type": "DropableResource"}]}]})");
    engine.Frames(1);
    auto& pool = engine.Component<DropableResourcePool>("Pool");
    DropableResource* a = pool.Get();
    DropableResource* b = pool.Get();
    ASSERT_NE(a, b);
    // Pickups that are handed out do not count as waiting; they join the queue only when they
    // raise OnFinish.
    EXPECT_EQ(pool.Waiting(), 0u);
    // They finish in the reverse of the order they were handed out. Getting b first therefore
    // rules out reuse by creation order, and also a last-in, first-out stack, which would give a.
    b->OnFinish.Raise(b);
    a->OnFinish.Raise(a);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_NE(pool.Get(), a) << "nothing finished: a new pickup";
}
} // namespace
