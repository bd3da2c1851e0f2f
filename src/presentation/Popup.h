#pragma once
// A panel shown over the game and closed by the player. Show remembers one close callback per showing
// (a new Show replaces it); Close runs it and then the OnClose subscribers at once, while the optional
// "Close" animation keeps the panel on screen for 0.5 s.
//
// A showing closes once: a Close while the popup is hidden, or still playing its closing animation,
// does nothing — a second tap on the death popup's button must not revive the astronaut twice.

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <functional>

template <class T> class Fields;
class Animator;

class Popup : public Component
{
  public:
    static constexpr float CLOSE_ANIMATION_SECONDS = 0.5f;
    static constexpr const char* CLOSE_TRIGGER = "Close";

    static void Describe(Fields<Popup>& f);

    // Raises OnOpen, remembers onClose (may be empty) for this showing and switches the popup on. A
    // Show during the closing animation keeps the popup on: the pending switch-off is dropped.
    void Show(std::function<void()> onClose = {});
    // Bound to the popup's close control in scene data.
    void Close();
    // Shown and not closing.
    bool IsOpen() const;

    void OnDisable() override;

    Event<> OnOpen;
    Event<> OnClose;

  protected:
    Handle<Animator> m_Animator; // optional: plays the closing animation on the trigger "Close"

  private:
    Routine WaitAndInactivate(float seconds);

    std::function<void()> m_OnCloseCallback;
    RoutineHandle m_Inactivation;
    bool m_Closing = false;
};
