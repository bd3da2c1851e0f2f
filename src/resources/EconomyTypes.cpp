#include "resources/EconomyTypes.h"

#include "platform/Fields.h"
#include "player/Player.h"
#include "resources/ResourceMiningUI.h"
#include "resources/ResourceMiningUIPool.h"

void RegisterEconomyTypes()
{
    RegisterType<Player>("Player");
    RegisterType<ResourceMiningUI>("ResourceMiningUI");
    RegisterType<ResourceMiningUIPool>("ResourceMiningUIPool");
}
