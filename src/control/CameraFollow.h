#pragma once
// Moves the camera holder (the node it is on) after the astronaut in the late step: towards the
// camera focus while the astronaut's mover moves, towards the astronaut themself while they stand. Once the
// astronaut is gone the camera stays where it is.

#include "platform/core/Handle.h"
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
    Handle<CharacterIOMovement> m_Mover; // the astronaut's, on the astronaut's object
    Handle<SceneNode> m_Focus;
    float m_Speed = 5.0f;
    glm::vec3 m_Offset{0.0f};
};
