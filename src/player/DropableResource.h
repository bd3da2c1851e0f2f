#pragma once
// A pickup dropped when the astronaut dies; it reports OnFinish when picked up, so a pool can reuse it.

#include "platform/scene/Component.h"
#include "platform/data/DiContainer.h"
#include "platform/core/Event.h"

class DropableResource : public Component
{
public:
    using Factory = PlaceholderFactory<DropableResource>;
    Event<DropableResource*> OnFinish;
};
