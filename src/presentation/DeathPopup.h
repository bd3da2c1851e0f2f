#pragma once
// The popup shown after the astronaut dies; closing it revives them.

#include "platform/scene/Component.h"

class DeathPopup : public Component
{
public:
};
