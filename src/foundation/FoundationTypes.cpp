/*
 * Binds three component and data types to the names that scene and asset files use for them.
 */
#include "foundation/FoundationTypes.h"

#include "foundation/PlayerConfig.h"
#include "foundation/PoolManager.h"
#include "foundation/PoolParticle.h"
#include "platform/data/Fields.h"

void RegisterFoundationTypes()
{
    RegisterType<PoolManager>("PoolManager");
    RegisterType<PoolParticle>("PoolParticle");
    RegisterType<PlayerConfig>("PlayerConfig");
}
