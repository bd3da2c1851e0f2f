#pragma once
// Reports the start of play.

#include "platform/scene/Component.h"

class GameController : public Component
{
  public:
    void Start() override;
};
