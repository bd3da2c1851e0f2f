#pragma once
// Changes the main camera's field of view with the astronaut's movement (late step) and backs the
// camera off along its local z axis while the astronaut is aboard the shuttle. Without its camera it does
// nothing; without the astronaut it holds the field of view.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Camera;
class CharacterIOMovement;

class CameraZoom : public Component
{
  public:
    static void Describe(Fields<CameraZoom>& f);

    void Start() override;
    void LateUpdate() override;

    // Called by the shuttle when the astronaut boards: each call backs off once more.
    void ZoomOut();
    // Called by the shuttle when the astronaut leaves: back to the position recorded at start.
    void SetZoomToDefault();

  private:
    Handle<CharacterIOMovement> m_Mover; // the astronaut's
    Handle<Camera> m_Camera;
    float m_MinZoom = 60.0f;
    float m_MaxZoom = 60.0f;
    float m_ZoomSpeed = 3.0f;
    float m_ShuttleZoomOutLevel = 10.0f;
    glm::vec3 m_DefaultZoom{0.0f};
};
