// The walk over a per-frame list: scene order whatever size the components are (they live in separate
// slabs), and what a handler does to the list while the walk reads ahead of it.

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro and Clang through __has_feature, hence the two
// branches that set the same flag.
#define PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAIN_HEAP 1
#endif
#endif

namespace
{
// Checks that the per-frame walk visits components in scene order, and what happens when a handler
// changes the list during the walk. Tickers write their ids to a shared Walk, and one of them can
// be given an action to run in the middle of a frame. The fixture fills the scene with tickers of
// two sizes, and Frame returns the ids of a single frame for comparison with lists built by Ids
// and First. The last tests look at the memory beneath: reused slots, alignment and adjacency.
struct Walk
{
    std::vector<int> Ticked;
};

// Notes its id each Update, then runs its one-off action (once).
class Ticker : public Component
{
  public:
    int Id = 0;
    Walk* Log = nullptr;
    std::function<void(Ticker&)> Act;

    void Update() override
    {
        // Noted before the action runs, so a ticker that destroys itself still appears in that
        // frame.
        Log->Ticked.push_back(Id);
        // Act is emptied before the call, so the action runs once. The exchanged function is a
        // temporary that lives until the call returns, even when the action destroys this
        // component.
        if (Act)
            std::exchange(Act, nullptr)(*this);
    }
};

// The same handler on a component of another size, so the list alternates between two slabs.
class WideTicker : public Ticker
{
  public:
    char Padding[200] = {};
};

class TickWalkTest : public ::testing::Test
{
  public:
    static constexpr int COUNT = 100; // well past how far ahead a walk reads

    void SetUp() override
    {
        for (int i = 0; i < COUNT; ++i)
            Add(i);
        engine.Frames(1);
    }

    Ticker& Add(int id)
    {
        SceneObject& o = engine.GetScene().CreateObject("T" + std::to_string(id));
        // Odd ids get the wide type and even ids the plain one, so neighbours in the list come
        // from different slabs.
        Ticker& t = id % 2 ? o.AddComponent<WideTicker>() : o.AddComponent<Ticker>();
        t.Id = id;
        t.Log = &walk;
        // Nothing removes a pointer when its component dies. Index equals id only while the list
        // is filled from 0 in order.
        tickers.push_back(&t);
        return t;
    }

    std::vector<int> Frame()
    {
        walk.Ticked.clear();
        engine.Frames(1);
        return walk.Ticked;
    }

    // The ids 0 to 99 without the skipped ones, then the appended ones at the end: Ids({20}, {20})
    // is 0 to 19, 21 to 99, then 20.
    static std::vector<int> Ids(std::vector<int> skipped = {}, std::vector<int> appended = {})
    {
        std::vector<int> ids;
        for (int i = 0; i < COUNT; ++i)
            if (std::find(skipped.begin(), skipped.end(), i) == skipped.end())
                ids.push_back(i);
        ids.insert(ids.end(), appended.begin(), appended.end());
        return ids;
    }

    static std::vector<int> First(int count)
    {
        std::vector<int> ids(count);
        std::iota(ids.begin(), ids.end(), 0);
        return ids;
    }

    TestEngine engine;
    Walk walk;
    std::vector<Ticker*> tickers;
};

TEST_F(TickWalkTest, TicksInSceneOrderAcrossComponentsOfOtherSizes)
{
    EXPECT_EQ(Frame(), Ids());
}

TEST_F(TickWalkTest, WhatAHandlerDoesToTheListShowsAtOnceOrFromTheNextFrame)
{
    using Action = std::function<void(TickWalkTest&, Ticker&)>;
    auto object = [](TickWalkTest& t, int id) -> SceneObject& { return t.tickers[id]->Object(); };
    struct Case
    {
        const char* What;
        int Actor;
        Action Act;
        // Ids expected in the frame in which the action runs; the list after it is for the frame
        // that follows.
        std::vector<int> ThisFrame;
        std::vector<int> NextFrame;
    } cases[] = {
        {"disables one far ahead", 10, [](auto& t, auto&) { t.tickers[60]->SetEnabled(false); }, Ids({60}),
         Ids({60})},
        {"disables the next one", 10, [](auto& t, auto&) { t.tickers[11]->SetEnabled(false); }, Ids({11}),
         Ids({11})},
        {"destroys one ahead at once", 10,
         [&](auto& t, auto&) { t.engine.GetScene().DestroyImmediate(object(t, 60)); }, Ids({60}), Ids({60})},
        {"destroys one ahead at the end of the frame", 10,
         [&](auto& t, auto&) { t.engine.GetScene().Destroy(object(t, 60)); }, Ids(), Ids({60})},
        {"destroys its own object at once", 10,
         [](auto& t, Ticker& self) { t.engine.GetScene().DestroyImmediate(self.Object()); }, Ids(),
         Ids({10})},
        {"deactivates every object ahead of it", 10,
         [&](auto& t, auto&)
         {
             for (int i = 11; i < COUNT; ++i)
                 object(t, i).SetActive(false);
         },
         First(11), First(11)},
        {"disables and enables one it passed", 50,
         [](auto& t, auto&)
         {
             // Number 20 has already ticked, so this frame is unchanged; enabling puts it at the
             // end of the list from the next frame.
             t.tickers[20]->SetEnabled(false);
             t.tickers[20]->SetEnabled(true);
         },
         Ids(), Ids({20}, {20})},
        {"disables and enables one ahead", 10,
         [](auto& t, auto&)
         {
             // Number 60 loses its place before the walk gets there and rejoins at the end, so it
             // misses this frame altogether.
             t.tickers[60]->SetEnabled(false);
             t.tickers[60]->SetEnabled(true);
         },
         Ids({60}), Ids({60}, {60})},
        {"adds a ticking component", 10, [](auto& t, auto&) { t.Add(COUNT); }, Ids(), Ids({}, {COUNT})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        // Each case on a fresh list.
        for (auto& o : engine.GetScene().Objects())
            engine.GetScene().Destroy(*o);
        // Destroy is deferred, which lets the loop above go over the objects undisturbed; this
        // frame removes them, and only then are the stale pointers dropped.
        engine.Frames(1);
        tickers.clear();
        for (int i = 0; i < COUNT; ++i)
            Add(i);
        engine.Frames(1);
        tickers[c.Actor]->Act = [this, act = c.Act](Ticker& self) { act(*this, self); };
        EXPECT_EQ(Frame(), c.ThisFrame);
        EXPECT_EQ(Frame(), c.NextFrame);
    }
}

TEST_F(TickWalkTest, AHandleToADestroyedComponentStaysGoneWhenItsMemoryIsReused)
{
    Handle<Ticker> gone(tickers[4]);
    engine.GetScene().Destroy(tickers[4]->Object());
    engine.Frames(1); // the end of the frame frees it
    // Ids 4 and 100 are both even, so both are plain Tickers of one size and the new one can take
    // the freed slot. The old handle must not take it for its former target.
    Ticker& next = Add(COUNT);
    EXPECT_FALSE(gone.IsLive());
    EXPECT_EQ(Handle<Ticker>(&next).Get(), &next);
    EXPECT_EQ(Frame(), Ids({4}, {COUNT}));
}

struct alignas(64) AlignedTicker : public Component
{
    float Data[3] = {};
    void Update() override { Data[0] += 1.0f; }
};

TEST(ComponentMemoryTest, AnOverAlignedComponentKeepsItsAlignment)
{
    TestEngine engine;
    // Several are made because a single one could land on a 64-byte boundary by chance.
    for (int i = 0; i < 8; ++i)
    {
        auto& c = engine.GetScene().CreateObject("Aligned").AddComponent<AlignedTicker>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&c) % 64, 0u);
    }
    engine.Frames(1);
}

// A size no other test uses, so its slots come fresh from the slabs.
class OddSized : public Component
{
  public:
    char Padding[1488] = {};
};
class Small : public Component
{
  public:
    int Value = 0;
};

TEST(ComponentMemoryTest, ComponentsOfATypeMadeInARowLieInARow)
{
#ifdef PLAIN_HEAP
    GTEST_SKIP() << "under AddressSanitizer components live on the plain heap";
#endif
    TestEngine engine;
    std::vector<std::uintptr_t> addresses;
    for (int i = 0; i < 200; ++i)
    {
        SceneObject& o = engine.GetScene().CreateObject("Odd");
        o.AddComponent<Small>(); // something of another size made in between
        addresses.push_back(reinterpret_cast<std::uintptr_t>(&o.AddComponent<OddSized>()));
    }
    int adjacent = 0;
    for (size_t i = 1; i < addresses.size(); ++i)
    {
        // One after the other: apart by the size, rounded up to the heap's 16-byte alignment.
        const std::uintptr_t apart = addresses[i] - addresses[i - 1];
        // Counts a pair only if the second lies above the first with less than 16 bytes of
        // rounding between them, so a Small placed in the row would break it.
        adjacent +=
            addresses[i] > addresses[i - 1] && apart >= sizeof(OddSized) && apart < sizeof(OddSized) + 16;
    }
    // 200 components make 199 gaps, which leaves room for 19 breaks.
    EXPECT_GE(adjacent, 180) << "only a new slab may break the row";
}
} // namespace
