#pragma once
// The broken ship: its level and the stash areas that raise it.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

class Spaceship : public Component
{
public:
    Event<> OnPlayerEntered;
    Event<> OnPlayerExit;
};
