// Events call their subscribers in order, over the list as it was when raised.

#include "platform/core/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
// Raises events whose handlers are member functions bound to a listener or plain lambdas, and
// checks which of them run. In most tests the handlers write to one shared list of numbers, which
// shows both the order and the number of calls. The subscriptions change before, between and
// during raises.
struct Listener
{
    std::vector<int>* Calls;
    int Id;
    // Packs the listener and the value into one number: listener 2 given 5 writes 205. The two
    // stay readable apart for values from 0 to 99.
    void OnValue(int v) { Calls->push_back(Id * 100 + v); }
};

TEST(EventTest, SubscribersRunInOrderAndRaisingWithoutAnyDoesNothing)
{
    Event<int> event;
    event.Raise(1);
    std::vector<int> calls;
    Listener a{&calls, 1}, b{&calls, 2};
    event.Subscribe<&Listener::OnValue>(&a);
    event.Subscribe<&Listener::OnValue>(&b);
    event.Raise(5);
    EXPECT_THAT(calls, ElementsAre(105, 205));
}

TEST(EventTest, ChangesDuringARaiseApplyFromTheNextRaise)
{
    Event<int> event;
    std::vector<int> calls;
    Listener late{&calls, 9};
    // Declared ahead of the first lambda, which captures it by reference, and filled in before the
    // first raise reads it.
    Connection second;
    event.Subscribe(
        [&](int v)
        {
            calls.push_back(v);
            event.Subscribe<&Listener::OnValue>(&late); // not called in this raise
            event.Unsubscribe(second);                  // still called in this raise
        });
    second = event.Subscribe([&](int v) { calls.push_back(-v); });
    event.Raise(1);
    EXPECT_THAT(calls, ElementsAre(1, -1));
    calls.clear();
    event.Raise(2);
    // The first raise removed the negating handler and added the late one, which now writes 9 *
    // 100 + 2. The subscription made again during this raise does not run yet, so 902 stands here
    // once.
    EXPECT_THAT(calls, ElementsAre(2, 902));
}

TEST(EventTest, DoubleSubscriptionCallsTwiceAndUnsubscribeRemovesOne)
{
    Event<int> event;
    std::vector<int> calls;
    Listener a{&calls, 1};
    event.Subscribe<&Listener::OnValue>(&a);
    event.Subscribe<&Listener::OnValue>(&a);
    event.Raise(1);
    EXPECT_EQ(calls.size(), 2u);
    event.Unsubscribe<&Listener::OnValue>(&a);
    calls.clear();
    event.Raise(1);
    EXPECT_EQ(calls.size(), 1u);
    event.Unsubscribe<&Listener::OnValue>(&a);
    event.Unsubscribe<&Listener::OnValue>(&a); // nothing left: harmless
    calls.clear();
    event.Raise(1);
    EXPECT_TRUE(calls.empty());
}

TEST(EventTest, AHandlerMayClearTheEventWhileItRuns)
{
    Event<> event;
    int calls = 0;
    event.Subscribe(
        [&]
        {
            ++calls;
            event.Clear();
        });
    event.Subscribe([&] { ++calls; });
    event.Raise();
    event.Raise();
    // Both handlers run in the first raise although the first one clears the list; the second
    // raise finds nobody.
    EXPECT_EQ(calls, 2);
}
} // namespace
