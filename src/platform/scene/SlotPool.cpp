#include "platform/scene/SlotPool.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define STARWRECK_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STARWRECK_PLAIN_HEAP 1
#endif
#endif

namespace
{
constexpr std::size_t GRAIN = 16;     // every slot keeps the heap's own alignment
constexpr std::size_t LARGEST = 2048; // bigger things are rare: the plain heap takes them
constexpr std::size_t FIRST_SLAB = 16 * 1024;
constexpr std::size_t LARGEST_SLAB = 1024 * 1024;
constexpr std::align_val_t SLAB_ALIGNMENT{64}; // slots of whole cache lines start on one

struct FreeSlot
{
    FreeSlot* Next;
};

// The slots of one size: a bump pointer through the newest slab, and the slots given back, reused
// oldest first: a scene unloaded in order leaves its slots in order for the next one.
struct SizeClass
{
    FreeSlot* Free = nullptr;
    FreeSlot* LastFree = nullptr;
    char* Next = nullptr;
    char* End = nullptr;
    std::size_t SlabBytes = FIRST_SLAB;
};

std::size_t ClassOf(std::size_t size)
{
    return (size + GRAIN - 1) / GRAIN;
}
} // namespace

class SlotPools
{
  public:
    void* Allocate(std::size_t size)
    {
        const std::size_t slotSize = ClassOf(size) * GRAIN;
        std::lock_guard lock(m_Mutex); // engines may run side by side on other threads
        SizeClass& sizeClass = m_Classes[ClassOf(size)];
        if (FreeSlot* slot = sizeClass.Free)
        {
            sizeClass.Free = slot->Next;
            if (!sizeClass.Free)
                sizeClass.LastFree = nullptr;
            return slot;
        }
        if (static_cast<std::size_t>(sizeClass.End - sizeClass.Next) < slotSize)
            Grow(sizeClass, slotSize);
        void* slot = sizeClass.Next;
        sizeClass.Next += slotSize;
        return slot;
    }

    void Free(void* memory, std::size_t size) noexcept
    {
        std::lock_guard lock(m_Mutex);
        SizeClass& sizeClass = m_Classes[ClassOf(size)];
        FreeSlot* slot = new (memory) FreeSlot{nullptr};
        (sizeClass.LastFree ? sizeClass.LastFree->Next : sizeClass.Free) = slot;
        sizeClass.LastFree = slot;
    }

  private:
    // The rest of the old slab is dropped (less than one slot); slabs double up to a megabyte, so a
    // small scene stays small and a large one is a few long runs.
    static void Grow(SizeClass& sizeClass, std::size_t slotSize)
    {
        const std::size_t bytes = std::max(sizeClass.SlabBytes, slotSize);
        sizeClass.Next = static_cast<char*>(::operator new(bytes, SLAB_ALIGNMENT));
        sizeClass.End = sizeClass.Next + bytes;
        sizeClass.SlabBytes = std::min(sizeClass.SlabBytes * 2, LARGEST_SLAB);
    }

    std::mutex m_Mutex;
    std::array<SizeClass, LARGEST / GRAIN + 1> m_Classes{};
};

namespace SlotPool
{
SlotPools& Components()
{
    static SlotPools* pools = new SlotPools();
    return *pools;
}

SlotPools& Objects()
{
    static SlotPools* pools = new SlotPools();
    return *pools;
}

void* Allocate(SlotPools& pools, std::size_t size)
{
#ifdef STARWRECK_PLAIN_HEAP
    (void)pools;
    return ::operator new(size);
#else
    return size <= LARGEST ? pools.Allocate(size) : ::operator new(size);
#endif
}

void Free(SlotPools& pools, void* memory, std::size_t size) noexcept
{
    if (!memory)
        return;
#ifdef STARWRECK_PLAIN_HEAP
    (void)pools;
    (void)size;
    ::operator delete(memory);
#else
    if (size <= LARGEST)
        pools.Free(memory, size);
    else
        ::operator delete(memory);
#endif
}
} // namespace SlotPool
