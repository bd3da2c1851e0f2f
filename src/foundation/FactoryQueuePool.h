#pragma once
// A queue pool of components made by the container's factory: Get() hands out the object at the head of
// the queue unchanged, or makes a new one when the queue is empty. Every object it makes is subscribed
// once, for its whole life, to take it back at the tail of the queue when it raises OnFinish; an object
// that never finishes is never handed out again. The pool never shrinks or destroys objects.
//
// T needs a `Factory` (a PlaceholderFactory<T>) and an `Event<T*> OnFinish`. A pool type derives from
// FactoryQueuePool<T> and describes itself with Base<FactoryQueuePool<T>>(), which injects "m_Factory".

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <cstddef>
#include <deque>

template <class T> class Fields;

template <class T> class FactoryQueuePool : public Component
{
  public:
    static void Describe(Fields<FactoryQueuePool>& f) { f.Inject("m_Factory", &FactoryQueuePool::m_Factory); }

    void Start() override { m_Pool.clear(); }

    // An object ready for use; null only when the factory cannot make one (none bound, or no template).
    T* Get()
    {
        while (!m_Pool.empty())
        {
            T* item = m_Pool.front().Get();
            m_Pool.pop_front();
            if (item) // one destroyed while it waited is skipped
                return item;
        }
        T* item = m_Factory ? m_Factory.Create() : nullptr;
        if (!item)
            return nullptr;
        ++m_Created;
        item->OnFinish.template Subscribe<&FactoryQueuePool::ReturnToPool>(this);
        return item;
    }

    size_t QueuedCount() const { return m_Pool.size(); }
    size_t CreatedCount() const { return m_Created; }

  private:
    void ReturnToPool(T* item) { m_Pool.emplace_back(item); }

    typename T::Factory m_Factory;
    // Handles: a queued object can be destroyed by someone else while it waits.
    std::deque<Handle<T>> m_Pool;
    size_t m_Created = 0;
};
