#pragma once
// Bobs its node up and down on a sine of the game time, offset from where it was placed by
// (positionX, offsetY, positionZ). Runs after all per-frame work, so it has the last word on the pose.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;

class cycleTYsinAnim : public Component
{
  public:
    static void Describe(Fields<cycleTYsinAnim>& f);
    void Start() override;
    void LateUpdate() override;

  private:
    float frequency = 5.0f;
    float magnitude = 0.1f;
    float positionX = 3.0f;
    float offsetY = 1.0f;
    float positionZ = 1.0f;
    float positionY = 0.0f;
    glm::vec3 localPos{0.0f};
};
