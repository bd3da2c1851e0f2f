#pragma once
// The queue of floating mining labels: hands out a finished label, or makes a new one through the
// factory; a label goes back to the tail of the queue when it reports OnFinish. It never shrinks.
// Get() is null only when the factory cannot make a label (no template in the scene).

#include "foundation/FactoryQueuePool.h"
#include "resources/ResourceMiningUI.h"

class ResourceMiningUIPool : public FactoryQueuePool<ResourceMiningUI>
{
  public:
    static void Describe(Fields<ResourceMiningUIPool>& f);
};
