#pragma once
// Marks the astronaut's spawn place in the scene; it does nothing itself.

#include "platform/scene/Component.h"

class PlayerSpawner : public Component
{
};
