#pragma once
// Reports the start of play.

#include "platform/Component.h"

class GameController : public Component
{
public:
    void Start() override;
};
