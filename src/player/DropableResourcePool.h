#pragma once
// A queue pool of pickups: new ones come from the injected factory; a pickup goes back into the queue
// when it reports that it has finished.

#include "foundation/FactoryQueuePool.h"
#include "player/DropableResource.h"

class DropableResourcePool : public FactoryQueuePool<DropableResource>
{
  public:
    static void Describe(Fields<DropableResourcePool>& f);
    size_t Waiting() const { return QueuedCount(); }
};
