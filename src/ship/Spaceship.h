#pragma once
// The broken ship: its level and the stash areas that raise it.

#include "platform/Component.h"

class Spaceship : public Component
{
public:
};
