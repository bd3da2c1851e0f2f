/*
 * Shows the price of one resource kind and colours it by whether the player's inventory covers it.
 * The owner pushes amounts in through Show, ShowMax and Hide, while the inventory's change event
 * and OnEnable trigger recolouring. UpdateColor is the meeting point: it compares the last amount
 * received with the current stock.
 */
#include "upgrades/UpgradeUIResource.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/FloatText.h"
#include "player/Player.h"
#include "resources/PlayerInventory.h"

void UpgradeUIResource::Describe(Fields<UpgradeUIResource>& f)
{
    f.Field("m_Type", &UpgradeUIResource::m_Type)
        .Field("m_UpdateColor", &UpgradeUIResource::m_UpdateColor)
        .Field("m_UnlockedColor", &UpgradeUIResource::m_UnlockedColor)
        .Field("m_LockedColor", &UpgradeUIResource::m_LockedColor)
        .Field("m_Label", &UpgradeUIResource::m_Label)
        .Inject("m_Player", &UpgradeUIResource::m_Player);
}

namespace
{
// The player's inventory once it is initialised (the mining component does that when it is created).
PlayerInventory* ReadyInventory(const Player* player)
{
    PlayerInventory* inventory = player ? player->Inventory() : nullptr;
    // An inventory with an empty resource list counts as not ready, so callers need to test only
    // for null.
    return inventory && !inventory->Resources().empty() ? inventory : nullptr;
}
} // namespace

void UpgradeUIResource::Start()
{
    // A missing label is only reported; the methods below test for it each time they use it.
    if (!m_Label.Get())
        Log::Error("Component UpgradeUIResource on '{}' needs m_Label, a TextLabel; set it in the scene file",
                   Object().Name());
    PlayerInventory* inventory = ReadyInventory(m_Player.Get());
    if (!inventory)
    {
        Log::Error("Component UpgradeUIResource on '{}' needs the Player with an initialised m_Inventory; "
                   "bind the Player in the installer and give it a PlayerResourceCollector",
                   Object().Name());
        return;
    }
    // Listens to its own kind alone, so changes in other resources cause no recolouring here.
    inventory->GetResourceAmount(m_Type).OnAmountUpated.Subscribe<&UpgradeUIResource::UpdateColor>(this);
}

void UpgradeUIResource::OnEnable()
{
    // Can run before Start and before any amount was set; the checks in UpdateColor make that
    // harmless.
    UpdateColor();
}

void UpgradeUIResource::UpdateColor()
{
    TextLabel* label = m_Label.Get();
    // A negative m_Amount means there is no price to judge, so the colour stays as it is.
    if (!m_UpdateColor || m_Amount < 0.0f || !label)
        return;
    PlayerInventory* inventory = ReadyInventory(m_Player.Get());
    if (!inventory)
        return;
    // With a price of 10, a stock the inventory reports as sufficient gives the unlocked colour,
    // otherwise the locked one.
    label->SetColor(inventory->HasResourceAmount(m_Type, m_Amount) ? m_UnlockedColor : m_LockedColor);
}

void UpgradeUIResource::UpdateValue(float amount)
{
    m_Amount = amount;
    if (TextLabel* label = m_Label.Get())
        label->SetText(FloatText::Format(amount));
}

void UpgradeUIResource::Show(float amount)
{
    UpdateValue(amount);
    // Must follow UpdateValue, because the colour is judged against m_Amount.
    UpdateColor();
    if (TextLabel* label = m_Label.Get())
        label->Object().SetActive(true);
}

void UpgradeUIResource::ShowMax()
{
    // Changes the text only, so a label hidden for the last price stays hidden.
    if (TextLabel* label = m_Label.Get())
        label->SetText(MAX_TEXT);
}

void UpgradeUIResource::Hide()
{
    // Switches the label's object and leaves m_Amount at its last value.
    if (TextLabel* label = m_Label.Get())
        label->Object().SetActive(false);
}
