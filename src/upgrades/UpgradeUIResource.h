#pragma once
// The cost label of one resource kind: shows an amount (or "---" past the last level) and, while it
// shows one, turns the unlocked colour when the player holds at least that much and the locked colour
// otherwise, following every change of that kind in the inventory. Used by the upgrade panel, stash
// areas and cost areas.

#include "foundation/ResourceType.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Player;
class TextLabel;

class UpgradeUIResource : public Component
{
  public:
    static constexpr const char* MAX_TEXT = "---";

    static void Describe(Fields<UpgradeUIResource>& f);
    void Start() override;
    void OnEnable() override;

    // The kind this label shows (hides Component::Type, the component's type description).
    ResourceType Type() const { return m_Type; }
    // Sets the amount and colour, then shows the label's object.
    void Show(float amount);
    // Only the text changes; visibility and colour stay.
    void ShowMax();
    // Remembers the amount and writes it as the label's text.
    void UpdateValue(float amount);
    void Hide();

    // The amount last shown; negative until something was shown.
    float Amount() const { return m_Amount; }

  private:
    void UpdateColor();

    ResourceType m_Type = ResourceType::IRON;
    bool m_UpdateColor = true;
    glm::vec4 m_UnlockedColor{1.0f};
    glm::vec4 m_LockedColor{1.0f, 0.3f, 0.3f, 1.0f};
    Handle<TextLabel> m_Label;
    Handle<Player> m_Player;
    float m_Amount = -1.0f;
};
