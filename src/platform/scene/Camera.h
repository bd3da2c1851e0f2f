#pragma once
// A camera: looks along its node's forward axis with a vertical field of view. Projections use the
// engine's screen size; screen points are pixels with the origin at the bottom-left, viewport points run
// from 0 to 1, and both carry the distance in front of the camera as z.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;

class Camera : public Component
{
  public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    float fieldOfView = 60.0f; // degrees, vertical
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    static void Describe(Fields<Camera>& f);
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera on an active object tagged "MainCamera", in scene order, or null. Kept by
    // the scene's RenderRegistry; before the scene comes to life (while its installer runs) it is read
    // from the objects' own active flags.
    static Camera* Main(const Scene& scene);

    float Aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
};
