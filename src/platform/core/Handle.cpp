/*
 * Gives each added target a slot and a generation, reusing freed slots last in, first out.
 */
#include "platform/core/Handle.h"

HandleId HandleTable::Add(void* target)
{
    uint32_t index;
    if (!m_Free.empty())
    {
        index = m_Free.back();
        m_Free.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(m_Slots.size());
        m_Slots.emplace_back();
    }
    m_Slots[index].Target = target;
    // Slot 3 removed at generation 1 is handed out again as {3, 2}, so old ids miss it.
    return HandleId{index, m_Slots[index].Generation};
}

void HandleTable::Remove(HandleId& id)
{
    // A stale id fails here, so no slot is freed twice.
    if (id.Slot < m_Slots.size() && m_Slots[id.Slot].Generation == id.Generation)
    {
        Slot& slot = m_Slots[id.Slot];
        slot.Target = nullptr;
        ++slot.Generation; // every handle of the old generation now reads as gone
        m_Free.push_back(id.Slot);
    }
    id = HandleId{};
}
