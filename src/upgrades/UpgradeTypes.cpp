#include "upgrades/UpgradeTypes.h"

#include "upgrades/UpgradeData.h"
#include "upgrades/UpgradeUIResource.h"
#include "platform/data/Fields.h"

void RegisterUpgradeTypes()
{
    RegisterType<UpgradeData>("UpgradeData");
    RegisterType<UpgradeUIResource>("UpgradeUIResource");
}
