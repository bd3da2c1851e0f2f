/*
 * Keeps one stored action for each of two buttons: the Show calls switch a button on and store its
 * action, and the Pressed handlers switch it off and run that action. SetShown passes over an
 * empty button handle.
 */
#include "presentation/ShuttlePopup.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"

void ShuttlePopup::Describe(Fields<ShuttlePopup>& f)
{
    f.Base<Popup>()
        .Field("m_EnterButton", &ShuttlePopup::m_EnterButton)
        .Field("m_ExitButton", &ShuttlePopup::m_ExitButton)
        .Method("EnterPressed", &ShuttlePopup::EnterPressed)
        .Method("ExitPressed", &ShuttlePopup::ExitPressed)
        .Method("CloseButtons", &ShuttlePopup::CloseButtons);
}

namespace
{
void SetShown(SceneObject* button, bool shown)
{
    if (button)
        button->SetActive(shown);
}
} // namespace

void ShuttlePopup::ShowEnterButton(std::function<void()> onClick)
{
    SetShown(m_EnterButton.Get(), true);
    Enter = std::move(onClick);
}

void ShuttlePopup::EnterPressed()
{
    // Hiding comes first, so an action that shows the button again leaves it visible. The action
    // stays stored after the press, and an empty one is skipped because calling an empty
    // std::function throws.
    SetShown(m_EnterButton.Get(), false);
    if (Enter)
        Enter();
}

void ShuttlePopup::ShowExitButton(std::function<void()> onClick)
{
    Log::Debug("Show Exit Button");
    SetShown(m_ExitButton.Get(), true);
    Exit = std::move(onClick);
}

void ShuttlePopup::ExitPressed()
{
    SetShown(m_ExitButton.Get(), false);
    if (Exit)
        Exit();
}

void ShuttlePopup::CloseButtons()
{
    SetShown(m_EnterButton.Get(), false);
}
