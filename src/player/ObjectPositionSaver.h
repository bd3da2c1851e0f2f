#pragma once
// The registry of pickups lying in the world, kept in the saved state.

#include "platform/scene/Component.h"

class ObjectPositionSaver : public Component
{
public:
};
