#pragma once
// Swings its node's local rotation around where it was placed: each axis by angle × sin(phase), the
// phase of each axis advancing at its own speed (radians per second).

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;

class LoopRotationSinusoid : public Component
{
  public:
    static void Describe(Fields<LoopRotationSinusoid>& f);
    void Start() override;
    void Update() override;

  private:
    glm::vec3 speed{0.0f}; // radians per second, per axis
    float angle = 0.0f;    // degrees
    glm::vec3 amount{0.0f};
    glm::vec3 originalRotation{0.0f}; // Euler angles, degrees
};
