#pragma once
// The popup offered when the astronaut reaches the shuttle: its board and leave buttons. The shuttle
// hands over what each button does; a press hides its own button, then does it. Walking away hides only
// the board button: the leave button, once shown, stays until it is pressed. As a popup it can also be
// shown and closed like the others.

#include "platform/core/Handle.h"
#include "presentation/Popup.h"

#include <functional>

template <class T> class Fields;

class ShuttlePopup : public Popup
{
  public:
    static void Describe(Fields<ShuttlePopup>& f);

    // Shows the board button; pressing it calls onClick (replacing any earlier action).
    void ShowEnterButton(std::function<void()> onClick);
    // Shows the leave button; pressing it calls onClick (replacing any earlier action).
    void ShowExitButton(std::function<void()> onClick);
    // Hides the board button; the leave button is left as it is.
    void CloseButtons();

    // The buttons' click handlers, wired in scene data.
    void EnterPressed();
    void ExitPressed();

  private:
    Handle<SceneObject> m_EnterButton;
    Handle<SceneObject> m_ExitButton;
    std::function<void()> Enter;
    std::function<void()> Exit;
};
