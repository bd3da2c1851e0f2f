#pragma once
// A UI image: a sprite tinted with a colour over its RectTransform, optionally filled only in part
// (bars, radial timers). Shown while the component is enabled on an active object.

#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class RectTransform;

// How a partly filled image is cut: a bar from the left or from the bottom, or a ring (a pie of the
// rectangle) from the top, clockwise unless told otherwise.
enum class FillMethod
{
    Horizontal,
    Vertical,
    Radial360
};

class Image : public Component
{
  public:
    glm::vec4 color{1.0f};
    float fillAmount = 1.0f; // 0 (empty) to 1 (full)
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillClockwise = true; // Radial360 only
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

    // A factor the image is drawn with on top of its colour: the state of a button drawn with it
    // (pressed, not interactable). Not authored; white unless a button sets it.
    glm::vec4 Tint() const { return m_Tint; }
    void SetTint(const glm::vec4& tint) { m_Tint = tint; }

  private:
    glm::vec4 m_Tint{1.0f};
};
