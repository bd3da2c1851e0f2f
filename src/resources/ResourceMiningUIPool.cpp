/*
 * Registers the base pool's fields and adds none of its own.
 */
#include "resources/ResourceMiningUIPool.h"

#include "platform/data/Fields.h"

void ResourceMiningUIPool::Describe(Fields<ResourceMiningUIPool>& f)
{
    f.Base<FactoryQueuePool<ResourceMiningUI>>();
}
