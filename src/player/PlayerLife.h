#pragma once
// Turns an empty oxygen tank into death and brings the astronaut back. An emptied tank starts the extra
// time (a dark vignette closes in); a breathable area outside the shuttle cancels it, boarding the
// shuttle pauses it. When it runs out the astronaut dies: movement and mining stop, OnDeath is raised,
// and 2.5 s later the death popup opens. Closing it runs the revival chosen in scene data.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class AlphaAnimator;
class AnimationCurve;
class GodHandAnimationBehaviour;
class Image;
class Player;
class PlayerOxygen;

enum class RevivalAnimationSettings
{
    Teleport = 0,
    Fade = 1,
    Lerp = 2
};

class PlayerLife : public Component
{
  public:
    static constexpr float POPUP_DELAY = 2.5f;

    static void Describe(Fields<PlayerLife>& f);
    void Start() override;

    bool IsAlive() const { return m_Alive; }

    Event<PlayerLife*> OnDeath;
    Event<> OnRevive;

  private:
    bool m_Alive = true;
};
