#pragma once
// The astronaut aggregate: the hub through which other components reach its parts. Its movement, oxygen, life, mining and effects are wired in as those parts land.

#include "platform/Component.h"

class Player : public Component
{
public:
};
