#pragma once
// Moves the camera holder (the node it is on) after the astronaut in the late step: towards the
// camera focus while the astronaut's mover moves, towards the astronaut themself while they stand.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class CharacterIOMovement;

class CameraFollow : public Component
{
  public:
    static void Describe(Fields<CameraFollow>& f);

    void Start() override;
    void LateUpdate() override;

  private:
    glm::vec3 FollowedPoint() const;

    CharacterIOMovement* m_Mover = nullptr; // the astronaut's, on the astronaut's object
    SceneNode* m_Focus = nullptr;
    float m_Speed = 5.0f;
    glm::vec3 m_Offset{0.0f};
};
