/*
 * Links one inventory amount to a scale animation: Start finds the amount of the counter's kind
 * and subscribes Pulse to it, and Pulse plays the punch.
 */
#include "resources/CounterPulse.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ScalePunch.h"
#include "resources/PlayerInventory.h"
#include "resources/WalletCurrency.h"

void CounterPulse::Describe(Fields<CounterPulse>&) {}

// Listed before the WalletCurrency in the scene, so it subscribes before the counter hides itself
// until its kind is first gained.
void CounterPulse::Start()
{
    const WalletCurrency* counter = GetComponent<WalletCurrency>();
    ScalePunch* punch = GetComponent<ScalePunch>();
    m_Punch = punch;
    PlayerInventory* inventory = counter ? counter->Inventory() : nullptr;
    // An inventory without resources is not initialised yet, so there would be no amount to
    // subscribe to.
    if (!counter || !punch || !inventory || inventory->Resources().empty())
    {
        Log::Error("CounterPulse on '{}' needs a WalletCurrency with an initialised m_Inventory and a "
                   "ScalePunch on the same object; add them in the scene file.",
                   Object().Name());
        return;
    }
    inventory->GetResourceAmount(counter->Type()).OnAmountUpated.Subscribe<&CounterPulse::Pulse>(this);
}

void CounterPulse::Pulse()
{
    // The handle yields null once the punch is gone, and the pulse is then skipped.
    if (ScalePunch* punch = m_Punch.Get())
        punch->Play();
}
