#pragma once
// Steers a mover by dragging from the press point, without a joystick: after the pointer has been
// held for m_TapThreshold seconds, the mover runs in the direction from the press point to the
// finger (screen right is world +x, screen up world +z); releasing stops it.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class CharacterIOMovement;

class CharacterIOInput : public Component
{
  public:
    static void Describe(Fields<CharacterIOInput>& f);

    float TimeTapDown() const { return m_TimeTapDown; }
    glm::vec2 LastTouchPosition() const { return m_LastTouchPosition; }
    CharacterIOMovement* Movement() const;

    void Start() override;
    void Update() override;

  private:
    float m_TapThreshold = 0.0f;
    float m_TimeTapDown = 0.0f;
    glm::vec2 m_LastTouchPosition{0.0f};
    Handle<CharacterIOMovement> m_Movement;
};
