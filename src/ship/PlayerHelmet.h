#pragma once
// Fades the astronaut's helmet out aboard the ship and back in outside: the helmet material's
// "_AlphaControl" (1 = shown, 0 = gone) moves towards its target at 1 / m_OpenDuration per second, from
// wherever it is, so entering the ship half-way through a fade-in turns it round.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class Material;
class Renderer;
class Spaceship;

class PlayerHelmet : public Component
{
  public:
    static constexpr const char* SHADER_PROPERTY = "_AlphaControl";

    static void Describe(Fields<PlayerHelmet>& f);

    void Awake() override;
    void Start() override;
    void Update() override;

    float CurrentValue() const { return m_CurrentValue; }
    float TargetValue() const { return m_TargetValue; }

  private:
    void RemoveHelmet() { m_TargetValue = 0.0f; }
    void AddHelmet() { m_TargetValue = 1.0f; }

    float m_OpenDuration = 1.0f;
    Handle<Renderer> m_Renderer;
    float m_Speed = 0.0f;
    float m_CurrentValue = 0.0f;
    float m_TargetValue = 0.0f;
    Material* m_Material = nullptr; // m_Renderer's own instance of its second material: read while it lives
    Handle<Spaceship> m_Spaceship;
};
