#pragma once
// Generation-checked handles to engine objects that can be destroyed while others still point at them.
//
// Every scene object and component takes a slot in its engine's HandleTable when it is made. Destroying
// it bumps the slot's generation, so every handle naming the old generation reads as gone from that
// moment on — never as freed memory. Hold a Handle<T>, not a T*, wherever a link can outlive its target
// (lists of things in range, targets, borrowed components, factories, subscriptions).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct HandleId
{
    uint32_t Slot = UINT32_MAX;
    uint32_t Generation = 0;
    explicit operator bool() const { return Slot != UINT32_MAX; }
    bool operator==(const HandleId&) const = default;
};

class HandleTable
{
  public:
    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    HandleId Add(void* target);
    // Ends the target's handles; the id is cleared, so a second call does nothing.
    void Remove(HandleId& id);
    // The target, or null once it was removed.
    void* Get(HandleId id) const
    {
        if (id.Slot >= m_Slots.size())
            return nullptr;
        const Slot& slot = m_Slots[id.Slot];
        return slot.Generation == id.Generation ? slot.Target : nullptr;
    }
    size_t LiveCount() const { return m_Slots.size() - m_Free.size(); }

  private:
    struct Slot
    {
        void* Target = nullptr;
        uint32_t Generation = 1;
    };
    std::vector<Slot> m_Slots;
    std::vector<uint32_t> m_Free;
};

// Whether something still exists, without knowing its type: what events and routines keep of the
// component that subscribed or whose member they run.
struct LifeRef
{
    const HandleTable* Table = nullptr;
    HandleId Id;

    // An empty reference tracks nothing and is always live (a plain callback).
    bool IsTracking() const { return Table != nullptr; }
    bool IsLive() const { return !Table || Table->Get(Id) != nullptr; }
};

// How a handle of T reads its target from the address its table keeps: the base object's address,
// adjusted to T. Specialised where the table keeps something else (a scene node lives by its object).
template <class T> struct HandleTarget
{
    static T* From(void* stored) { return static_cast<T*>(static_cast<typename T::HandleBase*>(stored)); }
};

// A handle to a T that has a LifeReference() and names its base as HandleBase (scene objects and
// components), or one with a HandleTarget of its own (scene nodes). Reading a handle whose target was
// destroyed gives null.
template <class T> class Handle
{
  public:
    Handle() = default;
    Handle(T* target)
    {
        if (target)
            m_Ref = target->LifeReference();
    }

    T* Get() const
    {
        void* stored = m_Ref.Table ? m_Ref.Table->Get(m_Ref.Id) : nullptr;
        return stored ? HandleTarget<T>::From(stored) : nullptr;
    }
    bool IsLive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsLive(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { m_Ref = {}; }
    const LifeRef& Reference() const { return m_Ref; }

    // Equal when they name the same slot and generation (both may be gone by now).
    bool operator==(const Handle& other) const
    {
        return m_Ref.Table == other.m_Ref.Table && m_Ref.Id == other.m_Ref.Id;
    }

  private:
    LifeRef m_Ref;
};

// Walks a list of handles as the pointers they hold (null for one that is gone), without copying it:
// `for (T* item : Targets(m_List)) if (item) ...`.
template <class T> class HandleTargets
{
  public:
    explicit HandleTargets(const std::vector<Handle<T>>& list) : m_List(list) {}
    struct Iterator
    {
        typename std::vector<Handle<T>>::const_iterator At;
        T* operator*() const { return At->Get(); }
        Iterator& operator++()
        {
            ++At;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return At != other.At; }
    };
    Iterator begin() const { return {m_List.begin()}; }
    Iterator end() const { return {m_List.end()}; }

  private:
    const std::vector<Handle<T>>& m_List;
};
template <class T> HandleTargets<T> Targets(const std::vector<Handle<T>>& list)
{
    return HandleTargets<T>(list);
}
// The walk keeps a reference to the list: a temporary one would be gone before the loop starts.
template <class T> HandleTargets<T> Targets(std::vector<Handle<T>>&&) = delete;

// Handles as keys: the same slot and generation hash alike.
template <class T> struct std::hash<Handle<T>>
{
    size_t operator()(const Handle<T>& h) const
    {
        const HandleId id = h.Reference().Id;
        return std::hash<uint64_t>()((static_cast<uint64_t>(id.Generation) << 32) | id.Slot);
    }
};
