#include "resources/EconomyTypes.h"

#include "platform/Fields.h"
#include "player/Player.h"
#include "player/PlayerBackpack.h"
#include "player/PlayerConfig.h"
#include "player/PlayerFXController.h"
#include "player/PlayerSpawner.h"
#include "player/PlayerUIManager.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerInventory.h"
#include "resources/PlayerInventoryHack.h"
#include "resources/PlayerResourceCollector.h"
#include "resources/ResourceMiningUI.h"
#include "resources/ResourceMiningUIPool.h"
#include "resources/WalletCurrency.h"
#include "tutorial/TutorialStoryTelling.h"
#include "upgrades/UpgradeData.h"

void RegisterEconomyTypes()
{
    RegisterType<PlayerInventory>("PlayerInventory");
    RegisterType<UpgradeData>("UpgradeData");
    RegisterType<PlayerConfig>("PlayerConfig");
    RegisterType<Player>("Player");
    RegisterType<PlayerSpawner>("PlayerSpawner");
    RegisterType<PlayerFXController>("PlayerFXController");
    RegisterType<PlayerBackpack>("PlayerBackpack");
    RegisterType<PlayerUIManager>("PlayerUIManager");
    RegisterType<CollectableResource>("CollectableResource");
    RegisterType<PlayerResourceCollector>("PlayerResourceCollector");
    RegisterType<ResourceMiningUI>("ResourceMiningUI");
    RegisterType<ResourceMiningUIPool>("ResourceMiningUIPool");
    RegisterType<WalletCurrency>("WalletCurrency");
    RegisterType<PlayerInventoryHack>("PlayerInventoryHack");
    RegisterType<StoryData>("StoryData");
    RegisterType<TutorialStoryTelling>("TutorialStoryTelling");
}
