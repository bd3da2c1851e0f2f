/*
 * Ties each economy class to the name it is registered under, in one call that has to run before
 * anything looks these names up.
 */
#include "resources/EconomyTypes.h"

#include "platform/data/Fields.h"
#include "resources/CollectableResource.h"
#include "resources/CounterPulse.h"
#include "resources/MiningSounds.h"
#include "resources/NodeHitFeedback.h"
#include "resources/OreFlight.h"
#include "resources/PlayerInventory.h"
#include "resources/PlayerInventoryHack.h"
#include "resources/PlayerResourceCollector.h"
#include "resources/ResourceMiningUI.h"
#include "resources/ResourceMiningUIPool.h"
#include "resources/UpgradeData.h"
#include "resources/WalletCurrency.h"

void RegisterEconomyTypes()
{
    // The strings are independent of the C++ names: renaming a class leaves its registered name as
    // it was, while changing a string breaks data that uses the old one. Data assets such as
    // PlayerInventory and components such as CounterPulse are registered the same way.
    RegisterType<PlayerInventory>("PlayerInventory");
    RegisterType<UpgradeData>("UpgradeData");
    RegisterType<CollectableResource>("CollectableResource");
    RegisterType<PlayerResourceCollector>("PlayerResourceCollector");
    RegisterType<ResourceMiningUI>("ResourceMiningUI");
    RegisterType<ResourceMiningUIPool>("ResourceMiningUIPool");
    RegisterType<WalletCurrency>("WalletCurrency");
    RegisterType<PlayerInventoryHack>("PlayerInventoryHack");
    RegisterType<MiningSounds>("MiningSounds");
    RegisterType<NodeHitFeedback>("NodeHitFeedback");
    RegisterType<OreFlight>("OreFlight");
    RegisterType<CounterPulse>("CounterPulse");
}
