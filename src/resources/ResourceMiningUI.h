#pragma once
// A floating "+N" label shown where a node yields; made by its factory, reused through its pool.

#include "platform/Component.h"
#include "platform/DiContainer.h"

class ResourceMiningUI : public Component
{
public:
    using Factory = PlaceholderFactory<ResourceMiningUI>;
};
