#pragma once
// The pool of floating mining labels.

#include "platform/Component.h"

class ResourceMiningUIPool : public Component
{
public:
};
