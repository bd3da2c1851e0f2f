/*
 * Binds a label to one resource kind of the inventory. Start looks up the kind's entry, hides the
 * object while that entry is locked, and subscribes. From then on the entry's events drive
 * UpdateValue and ResourceUnlocked.
 */
#include "resources/WalletCurrency.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/FloatText.h"

void WalletCurrency::Describe(Fields<WalletCurrency>& f)
{
    f.Field("m_Type", &WalletCurrency::m_Type)
        .Field("m_Inventory", &WalletCurrency::m_Inventory)
        .Field("m_Label", &WalletCurrency::m_Label);
}

void WalletCurrency::Start()
{
    if (!m_Inventory || m_Inventory->Resources().empty())
    {
        Log::Error(
            "Component WalletCurrency on '{}' needs m_Inventory, initialised by a PlayerResourceCollector "
            "in the scene; set them in the scene file",
            Object().Name());
        return;
    }
    // Keeps a pointer into the inventory that every later update reads, so the entry must stay in
    // place.
    m_ResourceAmount = &m_Inventory->GetResourceAmount(m_Type);
    if (!m_ResourceAmount->IsUnlocked())
    {
        m_ResourceAmount->OnUnlocked.Subscribe<&WalletCurrency::ResourceUnlocked>(this);
        Object().SetActive(false);
    }
    m_ResourceAmount->OnAmountUpated.Subscribe<&WalletCurrency::UpdateValue>(this);
    // The event reports only later changes, so the starting amount is written here.
    UpdateValue();
}

void WalletCurrency::UpdateValue()
{
    if (TextLabel* label = m_Label.Get())
        label->SetText(FloatText::Format(m_ResourceAmount->Amount()));
}

void WalletCurrency::ResourceUnlocked()
{
    Object().SetActive(true);
}
