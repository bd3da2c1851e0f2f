#pragma once
// A HUD line for the moment the astronaut steps out of every breathable area: for m_AnnounceSeconds it
// says there is no air out here, and once the tank is down to m_RemindShare of its maximum it says to
// head back, until the astronaut breathes again. Hidden in the shuttle (the tank is frozen there) and
// while dead. It only reads the oxygen tank; the tank's rules are the tank's own.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <string>

template <class T> class Fields;
class PlayerLife;
class PlayerOxygen;
class SceneObject;
class TextLabel;

class AirWarning : public Component
{
  public:
    static void Describe(Fields<AirWarning>& f);
    void Start() override;
    void Update() override;

    bool Shown() const { return m_Shown; }

  private:
    void Show(const std::string* text);

    Handle<PlayerOxygen> m_Oxygen;
    Handle<PlayerLife> m_Life;
    Handle<SceneObject> m_Content;
    Handle<TextLabel> m_Label;
    std::string m_LeaveText = "No air out here — watch your O2";
    std::string m_HeadBackText = "Half your air is gone — head back";
    float m_AnnounceSeconds = 4.0f;
    float m_RemindShare = 0.5f;

    float m_OutsideSeconds = 0.0f;
    bool m_Shown = false;
};
