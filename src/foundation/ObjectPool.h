#pragma once
// A generic pool: objects are made by a factory, handed out and taken back. The search for a free slot
// is cyclic and starts after the slot handed out last.

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

template <class T> class ObjectPoolContainer
{
  public:
    bool Used() const { return m_Used; }
    void Consume() { m_Used = true; }
    void Release() { m_Used = false; }
    T Item{};

  private:
    bool m_Used = false;
};

// The text form of a pooled item, for the log.
inline std::string PoolItemText(SceneObject* item)
{
    return item ? item->Name() : std::string();
}
inline std::string PoolItemText(const Handle<SceneObject>& item)
{
    return PoolItemText(item.Get());
}
template <class T> std::string PoolItemText(const T& item)
{
    if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(item);
    else if constexpr (std::is_pointer_v<T>)
        return item ? fmt::format("{}", static_cast<const void*>(item)) : std::string();
    else
        return std::string();
}

template <class T> class ObjectPool
{
  public:
    // A zero or negative size gives an empty pool that grows on demand.
    ObjectPool(std::function<T()> factoryFunc, int initialSize) : FactoryFunc(std::move(factoryFunc))
    {
        m_List.reserve(static_cast<size_t>(std::max(0, initialSize)));
        m_Lookup.reserve(static_cast<size_t>(std::max(0, initialSize)));
        Warm(initialSize);
    }

    int Count() const { return static_cast<int>(m_List.size()); }
    int CountUsedItems() const { return static_cast<int>(m_Lookup.size()); }

    T GetItem()
    {
        ObjectPoolContainer<T>* container = nullptr;
        // With every slot in use (a pool filling up, as at a launch with many saved pickups) there is
        // nothing to search for: the search would make filling a pool quadratic.
        const bool anyFree = CountUsedItems() < Count();
        for (int i = 0; anyFree && i < Count(); ++i)
        {
            m_LastIndex = (m_LastIndex + 1) % Count();
            if (!m_List[m_LastIndex]->Used())
            {
                container = m_List[m_LastIndex].get();
                break;
            }
        }
        if (!container)
            container = CreateConatiner(); // m_LastIndex stays where it was
        container->Consume();
        m_Lookup[container->Item] = container;
        return container->Item;
    }

    void ReleaseItem(const T& item)
    {
        auto it = m_Lookup.find(item);
        if (it == m_Lookup.end())
        {
            Log::Warning("This object pool does not contain the item provided: " + PoolItemText(item));
            return;
        }
        it->second->Release();
        m_Lookup.erase(it);
    }

    // Drops the slot of an item that no longer exists (a copy destroyed by someone else).
    void ForgetItem(const T& item)
    {
        m_Lookup.erase(item);
        for (size_t i = 0; i < m_List.size(); ++i)
            if (m_List[i]->Item == item)
            {
                m_List.erase(m_List.begin() + static_cast<std::ptrdiff_t>(i));
                if (m_LastIndex >= static_cast<int>(i) && m_LastIndex > 0)
                    --m_LastIndex; // the search goes on after the same slot
                return;
            }
    }

  private:
    void Warm(int capacity)
    {
        for (int i = 0; i < capacity; ++i)
            CreateConatiner();
    }

    ObjectPoolContainer<T>* CreateConatiner()
    {
        auto container = std::make_unique<ObjectPoolContainer<T>>();
        container->Item = FactoryFunc();
        m_List.push_back(std::move(container));
        return m_List.back().get();
    }

    std::function<T()> FactoryFunc;
    // Held by pointer so that the container addresses in m_Lookup stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<ObjectPoolContainer<T>>> m_List;
    std::unordered_map<T, ObjectPoolContainer<T>*> m_Lookup;
    int m_LastIndex = 0;
};
