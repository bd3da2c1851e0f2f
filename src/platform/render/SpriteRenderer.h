#pragma once
// A flat picture in the world: a built-in sprite, tinted, of a size in world units, turned to face the
// camera unless told otherwise.

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <glm/glm.hpp>

template <class T> class Fields;

class SpriteRenderer : public Renderer
{
  public:
    glm::vec2 size{1.0f, 1.0f};
    bool faceCamera = true;
    // Drawn over the world's geometry (after it, without the depth test): for floating feedback that a
    // wall between it and the camera must not hide.
    bool onTop = false;

    static void Describe(Fields<SpriteRenderer>& f);
    void OnEnable() override;
    void OnDisable() override;

    const Sprite& GetSprite() const { return m_Sprite; }
    void SetSprite(const Sprite& sprite) { m_Sprite = sprite; }
    glm::vec4 Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }

  private:
    Sprite m_Sprite;
    glm::vec4 m_Color{1.0f};
};
