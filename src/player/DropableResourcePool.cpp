/*
 * Describes the pool through its queue-pool base, adding no fields.
 */
#include "player/DropableResourcePool.h"

#include "platform/data/Fields.h"

void DropableResourcePool::Describe(Fields<DropableResourcePool>& f)
{
    f.Base<FactoryQueuePool<DropableResource>>();
}
