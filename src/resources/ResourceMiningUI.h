#pragma once
// A floating "+N" label with the kind's icon that rises one unit above a node at every mining hit and
// fades along its curve, then reports OnFinish so its pool can reuse it. Made by its factory.

#include "platform/animation/AnimationCurve.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/data/DiContainer.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Sprite;
class SpriteRenderer;
class TextLabel;

class ResourceMiningUI : public Component
{
  public:
    using Factory = PlaceholderFactory<ResourceMiningUI>;

    static void Describe(Fields<ResourceMiningUI>& f);

    // Shows the icon and "+amount" at the position and starts the rise-and-fade.
    void Show(const Sprite& sprite, float amount, const glm::vec3& position);

    Event<ResourceMiningUI*> OnFinish;

  private:
    Routine Animate();
    void SetColor(const glm::vec4& color);

    Handle<SpriteRenderer> m_Icon;
    Handle<TextLabel> m_Label;
    float m_AnimationDuration = 1.0f;
    AnimationCurve m_AlphaCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
};
