/*
 * Registers the upgrade zone, the panel's items and cost labels, the purchase sounds and the
 * minimap, each under its own class name.
 */
#include "upgrades/UpgradeTypes.h"

#include "platform/data/Fields.h"
#include "upgrades/Minimap.h"
#include "upgrades/UpgradeArea.h"
#include "upgrades/UpgradeSounds.h"
#include "upgrades/UpgradeUIItem.h"
#include "upgrades/UpgradeUIResource.h"

void RegisterUpgradeTypes()
{
    RegisterType<UpgradeArea>("UpgradeArea");
    RegisterType<UpgradeUIItem>("UpgradeUIItem");
    RegisterType<UpgradeUIResource>("UpgradeUIResource");
    RegisterType<UpgradeSounds>("UpgradeSounds");
    RegisterType<Minimap>("Minimap");
}
