#pragma once
// The popup offered when the astronaut reaches the shuttle.

#include "platform/scene/Component.h"

class ShuttlePopup : public Component
{
public:
};
