#pragma once
// The look of the whole scene: the sky behind everything, the one directional light and the ambient
// light (from the sky above, blending into the rock's below), distance fog and the darkened screen
// edges. The renderer uses the first active one.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;

class RenderSettings : public Component
{
  public:
    glm::vec4 skyTop{0.02f, 0.03f, 0.09f, 1.0f};
    glm::vec4 skyBottom{0.08f, 0.05f, 0.16f, 1.0f};
    glm::vec3 sunDirection{-0.4f, -1.0f, 0.35f}; // the way the light travels
    glm::vec4 sunColor{1.0f, 0.96f, 0.9f, 1.0f};
    glm::vec4 ambientColor{0.36f, 0.38f, 0.48f, 1.0f};      // fill from above (the sky)
    glm::vec4 groundAmbientColor{0.2f, 0.18f, 0.22f, 1.0f}; // fill from below (the rock)
    glm::vec4 fogColor{0.06f, 0.05f, 0.14f, 1.0f};
    float fogStart = 30.0f; // distances from the camera
    float fogEnd = 90.0f;
    float vignette = 0.35f; // how dark the corners get, 0 to 1

    static void Describe(Fields<RenderSettings>& f);
    void OnEnable() override;
    void OnDisable() override;
};
