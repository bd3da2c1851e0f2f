#pragma once
// Typed events: subscribers are called synchronously, in subscription order, over a snapshot of the
// subscriber list taken when the event is raised. A handler may subscribe or unsubscribe anything while
// the event runs; the change applies from the next raise. The same handler may be subscribed twice;
// unsubscribing removes one subscription of it (the latest).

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

    Connection Subscribe(Handler handler) { return Add(nullptr, nullptr, std::move(handler)); }

    // Subscribes a member function; it can be unsubscribed by naming the same object and method.
    template <auto Method, class C> Connection Subscribe(C* instance)
    {
        return Add(instance, MethodKey<Method>(), [instance](Args... args) { (instance->*Method)(args...); });
    }

    template <auto Method, class C> void Unsubscribe(C* instance) { RemoveLast(instance, MethodKey<Method>()); }

    void Unsubscribe(Connection connection)
    {
        MutateList([&](std::vector<Entry>& list) {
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
        std::shared_ptr<const std::vector<Entry>> snapshot = m_List; // keeps the list alive while handlers mutate
        for (const Entry& entry : *snapshot)
            entry.Call(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

    bool HasSubscribers() const { return m_List && !m_List->empty(); }
    size_t SubscriberCount() const { return m_List ? m_List->size() : 0; }
    void Clear() { m_List.reset(); }

private:
    struct Entry
    {
        uint64_t Id;
        const void* Instance;
        const void* Key;
        Handler Call;
    };

    template <auto Method> static const void* MethodKey()
    {
        static const char key = 0;
        return &key;
    }

    Connection Add(const void* instance, const void* key, Handler handler)
    {
        uint64_t id = ++m_NextId;
        MutateList([&](std::vector<Entry>& list) { list.push_back({id, instance, key, std::move(handler)}); });
        return Connection{id};
    }

    void RemoveLast(const void* instance, const void* key)
    {
        MutateList([&](std::vector<Entry>& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (it->Instance == instance && it->Key == key)
                {
                    list.erase(std::next(it).base());
                    return;
                }
        });
    }

    // Copy-on-write, so that a raise in progress keeps iterating its own snapshot.
    template <class F> void MutateList(F&& change)
    {
        auto next = m_List ? std::make_shared<std::vector<Entry>>(*m_List) : std::make_shared<std::vector<Entry>>();
        change(*next);
        m_List = std::move(next);
    }

    std::shared_ptr<const std::vector<Entry>> m_List;
    uint64_t m_NextId = 0;
};

// Ends its subscription when it goes out of scope.
template <class... Args> class ScopedConnection
{
public:
    ScopedConnection() = default;
    ScopedConnection(Event<Args...>& event, Connection connection) : m_Event(&event), m_Connection(connection) {}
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
