#pragma once
// Typed events: subscribers are called synchronously, in subscription order, over a snapshot of the
// subscriber list taken when the event is raised. A handler may subscribe or unsubscribe anything while
// the event runs; the change applies from the next raise. The same handler may be subscribed twice;
// unsubscribing removes one subscription of it (the latest).
//
// A subscription made by something with a LifeReference() (a component) ends by itself when that
// subscriber is destroyed: it is never called again, and it is dropped from the list at the next change
// or raise. Plain callbacks can name an owner the same way (Subscribe(owner.LifeReference(), ...)).

#include "platform/core/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Identifies one subscription, for ending it later.
struct Connection
{
    uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
};

template <class... Args> class Event
{
  public:
    using Handler = std::function<void(Args...)>;

    Connection Subscribe(Handler handler) { return Add({}, nullptr, nullptr, std::move(handler)); }
    // A callback that ends when its owner is destroyed.
    Connection Subscribe(LifeRef owner, Handler handler)
    {
        return Add(owner, nullptr, nullptr, std::move(handler));
    }

    // Subscribes a member function; it can be unsubscribed by naming the same object and method.
    template <auto Method, class C> Connection Subscribe(C* instance)
    {
        return Add(OwnerOf(instance), instance, MethodKey<Method>(),
                   [instance](Args... args) { (instance->*Method)(args...); });
    }

    template <auto Method, class C> void Unsubscribe(C* instance)
    {
        RemoveLast(instance, MethodKey<Method>());
    }

    void Unsubscribe(Connection connection)
    {
        MutateList(
            [&](std::vector<Entry>& list)
            {
                for (auto it = list.begin(); it != list.end(); ++it)
                    if (it->Id == connection.Id)
                    {
                        list.erase(it);
                        return;
                    }
            });
    }

    void Raise(Args... args) const
    {
        if (!m_List)
            return;
        std::shared_ptr<const std::vector<Entry>> snapshot =
            m_List; // keeps the list alive while handlers mutate
        bool sawGone = false;
        for (const Entry& entry : *snapshot)
        {
            if (!entry.Owner.IsLive())
            {
                sawGone = true;
                continue;
            }
            entry.Call(args...);
        }
        if (sawGone && snapshot == m_List)
            m_List = LiveCopy(0);
    }
    void operator()(Args... args) const { Raise(args...); }

    // Only subscriptions whose subscriber is still there count.
    bool HasSubscribers() const { return SubscriberCount() > 0; }
    size_t SubscriberCount() const
    {
        size_t live = 0;
        if (m_List)
            for (const Entry& entry : *m_List)
                live += entry.Owner.IsLive() ? 1 : 0;
        return live;
    }
    void Clear() { m_List.reset(); }

  private:
    struct Entry
    {
        uint64_t Id;
        LifeRef Owner;
        const void* Instance;
        const void* Key;
        Handler Call;
    };

    template <class C> static LifeRef OwnerOf(C* instance)
    {
        if constexpr (requires { instance->LifeReference(); })
            return instance ? instance->LifeReference() : LifeRef{};
        else
            return LifeRef{};
    }

    template <auto Method> static const void* MethodKey()
    {
        static const char key = 0;
        return &key;
    }

    Connection Add(LifeRef owner, const void* instance, const void* key, Handler handler)
    {
        uint64_t id = ++m_NextId;
        MutateList(
            [&](std::vector<Entry>& list) {
                list.push_back({id, owner, instance, key, std::move(handler)});
            });
        return Connection{id};
    }

    void RemoveLast(const void* instance, const void* key)
    {
        MutateList(
            [&](std::vector<Entry>& list)
            {
                for (auto it = list.rbegin(); it != list.rend(); ++it)
                    if (it->Instance == instance && it->Key == key)
                    {
                        list.erase(std::next(it).base());
                        return;
                    }
            });
    }

    // Copy-on-write, so that a raise in progress keeps iterating its own snapshot. Subscriptions of
    // destroyed subscribers are dropped on the way.
    template <class F> void MutateList(F&& change)
    {
        auto next = LiveCopy(1);
        change(*next);
        m_List = std::move(next);
    }

    std::shared_ptr<std::vector<Entry>> LiveCopy(size_t room) const
    {
        auto copy = std::make_shared<std::vector<Entry>>();
        if (m_List)
        {
            copy->reserve(m_List->size() + room);
            for (const Entry& entry : *m_List)
                if (entry.Owner.IsLive())
                    copy->push_back(entry);
        }
        return copy;
    }

    mutable std::shared_ptr<const std::vector<Entry>> m_List; // pruned of gone subscribers even by Raise
    uint64_t m_NextId = 0;
};

// Ends its subscription when it goes out of scope.
template <class... Args> class ScopedConnection
{
  public:
    ScopedConnection() = default;
    ScopedConnection(Event<Args...>& event, Connection connection) : m_Event(&event), m_Connection(connection)
    {
    }
    ScopedConnection(ScopedConnection&& other) noexcept { *this = std::move(other); }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept
    {
        Reset();
        m_Event = std::exchange(other.m_Event, nullptr);
        m_Connection = std::exchange(other.m_Connection, Connection{});
        return *this;
    }
    ~ScopedConnection() { Reset(); }

    void Reset()
    {
        if (m_Event && m_Connection)
            m_Event->Unsubscribe(m_Connection);
        m_Event = nullptr;
        m_Connection = {};
    }

  private:
    Event<Args...>* m_Event = nullptr;
    Connection m_Connection;
};
