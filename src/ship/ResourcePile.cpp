/*
 * Keeps a row of models in step with the carried amount of one resource. Start shows the models
 * already earned without a flight and subscribes to two events: boarding runs FillUp, and a change
 * of amount may run HideSurplus. Both routines read the inventory again at each step and ask each
 * item whether it is shown, so overlapping runs settle on the current amount. m_CurrentResources
 * is a running count that only decides whether a hide is worth starting.
 */
#include "ship/ResourcePile.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "resources/PlayerInventory.h"
#include "ship/ResourcePileItem.h"
#include "ship/Spaceship.h"

void ResourcePile::Describe(Fields<ResourcePile>& f)
{
    f.Field("m_Type", &ResourcePile::m_Type)
        .Field("m_Items", &ResourcePile::m_Items)
        .Field("m_PlayerInventory", &ResourcePile::m_PlayerInventory)
        .Inject("m_Spaceship", &ResourcePile::m_Spaceship);
}

float ResourcePile::Carried() const
{
    return m_PlayerInventory->GetResourceAmount(m_Type).Amount();
}

void ResourcePile::Start()
{
    if (!m_PlayerInventory || m_PlayerInventory->Resources().empty())
    {
        Log::Error(
            "ResourcePile on '{}' needs m_PlayerInventory, initialised by a PlayerResourceCollector in the "
            "scene; set them in the scene file.",
            Object().Name());
        return;
    }
    ResourceAmount& entry = m_PlayerInventory->GetResourceAmount(m_Type);
    // A fraction still earns a model: with an amount of 2.5, indexes 0, 1 and 2 are below it, so
    // three models show.
    for (int i = 0; i < ModelCount() && static_cast<float>(i) < entry.Amount(); ++i)
        if (ResourcePileItem* item = m_Items[i].Get())
            item->Object().SetActive(true);
    if (Spaceship* ship = m_Spaceship.Get())
        ship->OnPlayerEntered.Subscribe<&ResourcePile::UpdateAmount>(this);
    entry.OnAmountUpated.Subscribe<&ResourcePile::CheckNewAmount>(this);
    // This is the carried amount, not the number of models, so it can be higher than ModelCount().
    m_CurrentResources = entry.Amount();
}

void ResourcePile::UpdateAmount()
{
    StartRoutine(FillUp());
}

Routine ResourcePile::FillUp()
{
    // The amount is read again at every step: it may change while models are flying in.
    for (int i = 0; i < ModelCount() && static_cast<float>(i) < Carried(); ++i)
    {
        ResourcePileItem* item = m_Items[i].Get();
        // Show activates the item at once, so a second FillUp running alongside skips models still
        // in flight. A model that is shrinking does not count as shown and is flown in again.
        if (!item || item->IsShown())
            continue;
        item->Show(nullptr);
        m_CurrentResources += 1.0f;
        co_await WaitForSeconds{SECONDS_BETWEEN_MODELS};
    }
}

void ResourcePile::CheckNewAmount()
{
    // HideSurplus checks each model itself, so a run started without any surplus hides nothing.
    if (Carried() < m_CurrentResources)
        StartRoutine(HideSurplus());
}

// Several of these may run at once; a model still shrinking no longer counts as shown, so none of them
// hides it twice.
Routine ResourcePile::HideSurplus()
{
    for (int i = ModelCount() - 1; i >= 0; --i)
    {
        ResourcePileItem* item = m_Items[i].Get();
        // If five models show and the amount falls to 2, indexes 4, 3 and 2 are hidden in that
        // order, while 1 and 0 are below the amount and stay. Skipped models cost no wait.
        if (!item || !item->IsShown() || static_cast<float>(i) < Carried())
            continue;
        item->Hide();
        m_CurrentResources -= 1.0f;
        co_await WaitForSeconds{SECONDS_BETWEEN_MODELS};
    }
}
