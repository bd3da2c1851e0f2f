#pragma once
// Squash and stretch around the node's own scale: x and z swell towards scaleMultiplier times their
// size while y shrinks back to its own, then the reverse, on a cosine of the phase (speed per second).
// Phase 0 is x and z fully swollen.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;

class LoopScaleSinusoidStrecth : public Component
{
  public:
    static void Describe(Fields<LoopScaleSinusoidStrecth>& f);
    void Start() override;
    void Update() override;

  private:
    float speed = 1.0f;
    float scaleMultiplier = 2.0f;
    float amount = 0.0f;
    glm::vec3 originalScale{1.0f};
};
