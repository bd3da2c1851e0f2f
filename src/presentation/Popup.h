#pragma once
// A panel shown over the game and closed by the player. Show remembers one close callback per showing
// (a new Show replaces it); Close runs it and then the OnClose subscribers at once, while the optional
// "Close" animation keeps the panel on screen for 0.5 s.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <functional>

template <class T> class Fields;
class Animator;

class Popup : public Component
{
  public:
    static constexpr float CLOSE_ANIMATION_SECONDS = 0.5f;

    static void Describe(Fields<Popup>& f);

    void Show(std::function<void()> onClose = {});
    // Bound to the popup's close control in scene data.
    void Close();

    Event<> OnOpen;
    Event<> OnClose;
};
