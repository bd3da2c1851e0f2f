/*
 * Changes the inventory straight from the arrow keys through AddResource and RemoveResouce, so
 * saving, unlocking and events happen as for real gains.
 */
#include "resources/PlayerInventoryHack.h"

#include "platform/data/Fields.h"
#include "platform/input/Input.h"
#include "resources/PlayerInventory.h"

void PlayerInventoryHack::Describe(Fields<PlayerInventoryHack>& f)
{
    f.Field("m_Inventory", &PlayerInventoryHack::m_Inventory);
}

void PlayerInventoryHack::Update()
{
    // The empty test matters because GetResourceAmount throws before Init.
    if (!m_Inventory || m_Inventory->Resources().empty())
        return; // nothing initialised the inventory: nothing to hack
    if (GetInput().KeyHeld(Key::Up))
    {
        m_Inventory->AddResource(ResourceType::IRON, 5);
        m_Inventory->AddResource(ResourceType::NICKEL, 3);
        m_Inventory->AddResource(ResourceType::GOLD, 1);
    }
    // With both keys held, the removal follows the addition and cancels it.
    if (GetInput().KeyHeld(Key::Down))
    {
        m_Inventory->RemoveResouce(ResourceType::IRON, 5);
        m_Inventory->RemoveResouce(ResourceType::NICKEL, 3);
        m_Inventory->RemoveResouce(ResourceType::GOLD, 1);
    }
}
