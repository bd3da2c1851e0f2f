#pragma once
// Where components and scene objects live. Each kind (components, objects) has its own slabs, one per
// size: things of one size made one after another lie one after another in memory, so the components of
// a type sit together in the order they were made, which is the order their handlers tick in. Walking a
// tick list then streams through memory instead of jumping across the heap; at 100,000 objects that is
// the difference between a cache miss per object and none.
//
// Freed slots are reused by the next thing of the same size. Slabs are never given back: a scene's
// objects come and go at about the same count. Under AddressSanitizer everything goes to the plain
// heap, so that a use after free is still caught.

#include <cstddef>

class SlotPools;

namespace SlotPool
{
// The pools of components and of scene objects; made on first use, never destroyed, since a component
// may be freed while static objects are torn down.
SlotPools& Components();
SlotPools& Objects();

void* Allocate(SlotPools& pools, std::size_t size);
void Free(SlotPools& pools, void* memory, std::size_t size) noexcept;
} // namespace SlotPool
