#pragma once
// Fades a part of the UI: everything under the object is drawn with this alpha, multiplied with the
// alphas of the groups above it.

#include "platform/scene/Component.h"

template <class T> class Fields;

class CanvasGroup : public Component
{
  public:
    bool interactable = true;
    bool blocksRaycasts = true;

    static void Describe(Fields<CanvasGroup>& f);
    void OnEnable() override;
    void OnDisable() override;

    float Alpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha; }

    // The product of the enabled groups on the object and its parents (1 with none).
    static float EffectiveAlpha(const SceneObject& object);

  private:
    float m_Alpha = 1.0f;
};
