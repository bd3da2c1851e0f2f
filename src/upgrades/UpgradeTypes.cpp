#include "upgrades/UpgradeTypes.h"

#include "platform/data/Fields.h"
#include "resources/UpgradeData.h"
#include "upgrades/UpgradeArea.h"
#include "upgrades/UpgradeSounds.h"
#include "upgrades/UpgradeUIItem.h"
#include "upgrades/UpgradeUIResource.h"

void RegisterUpgradeTypes()
{
    RegisterType<UpgradeData>("UpgradeData");
    RegisterType<UpgradeArea>("UpgradeArea");
    RegisterType<UpgradeUIItem>("UpgradeUIItem");
    RegisterType<UpgradeUIResource>("UpgradeUIResource");
    RegisterType<UpgradeSounds>("UpgradeSounds");
}
