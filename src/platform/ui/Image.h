#pragma once
// A UI image: a sprite tinted with a colour over its RectTransform, optionally filled only in part
// (bars, radial timers). Shown while the component is enabled on an active object.

#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class RectTransform;

class Image : public Component
{
  public:
    glm::vec4 color{1.0f};
    float fillAmount = 1.0f; // 0 (empty) to 1 (full)
    Sprite sprite;

    static void Describe(Fields<Image>& f);
    void OnEnable() override;
    void OnDisable() override;

    bool IsShown() const { return IsActiveAndEnabled(); }
    void SetShown(bool shown) { SetEnabled(shown); }
    void SetColor(const glm::vec4& c) { color = c; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    // The rectangle on the same object, or null.
    RectTransform* Rect() const;
};
