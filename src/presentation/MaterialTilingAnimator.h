#pragma once
// Scrolls the main texture of a shared material at m_Speed texture units per second, from (0, 0) when
// it starts. The material itself changes, so every renderer that shares it scrolls along.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class MaterialAsset;

class MaterialTilingAnimator : public Component
{
  public:
    static void Describe(Fields<MaterialTilingAnimator>& f);
    void Start() override;
    void Update() override;

  private:
    MaterialAsset* m_Material = nullptr;
    glm::vec2 m_Speed{0.0f};
};
