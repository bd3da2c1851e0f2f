#pragma once
// Moves the camera holder (the node it is on) after the astronaut in the late step: towards the
// astronaut's camera focus while they move, towards the astronaut themself while they stand. Once the
// astronaut is gone the camera stays where it is.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class CharacterIOMovement;
class Player;

class CameraFollow : public Component
{
  public:
    static void Describe(Fields<CameraFollow>& f);

    void Start() override;
    void LateUpdate() override;

    Handle<CharacterIOMovement> CharacterMovement; // found on the player's object when it starts

  private:
    glm::vec3 FollowedPoint(const Player& player) const;

    Handle<Player> m_Player;
    float m_Speed = 5.0f;
    glm::vec3 m_Offset{0.0f};
};
