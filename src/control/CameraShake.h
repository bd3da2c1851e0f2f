#pragma once
// Holder of the camera shake the cutscenes play.

#include "platform/Component.h"

class CameraShake : public Component
{
public:
};
