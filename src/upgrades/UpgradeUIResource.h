#pragma once
// One cost label: a resource kind with an amount, coloured by whether the player holds that much.
// Used by the upgrade panel, stash areas and cost areas.

#include "foundation/ResourceType.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Player;
class TextLabel;

class UpgradeUIResource : public Component
{
  public:
    static void Describe(Fields<UpgradeUIResource>& f);

    void Start() override;
    void OnEnable() override;

    ResourceType Type() const { return m_Type; }
    // The amount last shown; negative while nothing was shown yet.
    float Amount() const { return m_Amount; }

    void Show(float amount);
    void ShowMax();
    void UpdateValue(float amount);
    void Hide();

  private:
    void UpdateColor();

    ResourceType m_Type = ResourceType::IRON;
    bool m_UpdateColor = true;
    glm::vec4 m_UnlockedColor{1.0f};
    glm::vec4 m_LockedColor{1.0f, 0.3f, 0.3f, 1.0f};
    TextLabel* m_Label = nullptr;
    Player* m_Player = nullptr;
    float m_Amount = -1.0f;
};
