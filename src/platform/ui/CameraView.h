#pragma once
// A UI rectangle that shows what another camera sees (a minimap, a picture-in-picture): the renderer
// draws that camera's view of the world into the rectangle, in its place among the canvas's parts, so
// images after it in the hierarchy (a frame, a marker) draw over it. The view keeps the rectangle's
// aspect; the camera's field of view is vertical as usual. Shown while enabled on an active object.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Camera;

class CameraView : public Component
{
  public:
    Camera* camera = nullptr;
    glm::vec4 background{0.02f, 0.03f, 0.06f, 1.0f}; // what the view shows where the world has nothing

    static void Describe(Fields<CameraView>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
