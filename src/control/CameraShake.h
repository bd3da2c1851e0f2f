#pragma once
// The camera shake service the cutscenes' feedback player plays; bound in the container by the
// installer. It has no state or behaviour of its own.

#include "platform/scene/Component.h"

class CameraShake : public Component
{
  public:
};
