/*
 * Shows a gain as icon and text, then animates it away. Show restores full opacity, places and
 * activates the object, and only then starts Animate. Animate moves and fades it frame by frame,
 * raises OnFinish and deactivates the object until the next Show.
 */
#include "resources/ResourceMiningUI.h"

#include "platform/data/Fields.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/FloatText.h"

#include <algorithm>

namespace
{
constexpr glm::vec4 OPAQUE_WHITE{1.0f, 1.0f, 1.0f, 1.0f};
}

void ResourceMiningUI::Describe(Fields<ResourceMiningUI>& f)
{
    f.Field("m_Icon", &ResourceMiningUI::m_Icon)
        .Field("m_Label", &ResourceMiningUI::m_Label)
        .Field("m_AnimationDuration", &ResourceMiningUI::m_AnimationDuration)
        .Field("m_AlphaCurve", &ResourceMiningUI::m_AlphaCurve);
}

void ResourceMiningUI::Show(const Sprite& sprite, float amount, const glm::vec3& position)
{
    if (m_Icon)
    {
        m_Icon->SetSprite(sprite);
        m_Icon->SetColor(OPAQUE_WHITE);
    }
    if (m_Label)
    {
        m_Label->SetText(FloatText::Plus(amount));
        m_Label->SetColor(OPAQUE_WHITE);
    }
    Node().SetPosition(position);
    Object().SetActive(true);
    StartRoutine(Animate());
}

void ResourceMiningUI::SetColor(const glm::vec4& color)
{
    if (m_Icon)
        m_Icon->SetColor(color);
    if (m_Label)
        m_Label->SetColor(color);
}

Routine ResourceMiningUI::Animate()
{
    float counter = 0.0f;
    // Taken from what Show has just set, so Show must place and colour the label before it starts
    // the routine.
    const glm::vec3 start = Node().Position();
    const glm::vec3 end = start + Math::UP;
    const glm::vec4 startColor = m_Icon ? m_Icon->Color() : OPAQUE_WHITE;
    const glm::vec4 endColor{startColor.x, startColor.y, startColor.z, 0.0f};
    // A duration of 0 or less skips the loop and finishes at once.
    while (counter < m_AnimationDuration)
    {
        counter += DeltaTime();
        // Can pass 1 on the last step: duration 1 with frames of 0.3 s ends on 1.2, so the
        // position factor and the curve's value are clamped.
        const float k = counter / m_AnimationDuration;
        Node().SetPosition(start + (end - start) * std::clamp(k, 0.0f, 1.0f));
        SetColor(startColor + (endColor - startColor) * std::clamp(m_AlphaCurve.Evaluate(k), 0.0f, 1.0f));
        co_await NextFrame{};
    }
    OnFinish.Raise(this);
    Object().SetActive(false);
}
