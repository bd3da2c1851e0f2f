#pragma once
// Zooms the main camera with the astronaut's situation (ship, space, shuttle).

#include "platform/Component.h"

class CameraZoom : public Component
{
public:
};
