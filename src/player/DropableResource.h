#pragma once
// A pickup dropped when the astronaut dies; it reports OnFinish when picked up, so a pool can reuse it.

#include "platform/Component.h"
#include "platform/DiContainer.h"
#include "platform/Event.h"

class DropableResource : public Component
{
public:
    using Factory = PlaceholderFactory<DropableResource>;
    Event<DropableResource*> OnFinish;
};
