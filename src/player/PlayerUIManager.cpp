/*
 * Shows the oxygen bar while the player is outside the shuttle and hides it aboard, driven by the
 * player's shuttle events. The shuttle button works separately: ShuttleUIButtonEnable stores an
 * action and PressShuttleButton, exposed by name in Describe, runs it.
 */
#include "player/PlayerUIManager.h"

#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"

void PlayerUIManager::Describe(Fields<PlayerUIManager>& f)
{
    f.Field("m_ShuttleUIButton", &PlayerUIManager::m_ShuttleUIButton)
        .Field("m_OxygenBar", &PlayerUIManager::m_OxygenBar)
        .Inject("m_Player", &PlayerUIManager::m_Player)
        .Method("PressShuttleButton", &PlayerUIManager::PressShuttleButton);
}

void PlayerUIManager::Start()
{
    Player* const player = m_Player.Get();
    if (!player)
        return;
    player->OnShuttleEnter.Subscribe<&PlayerUIManager::DisableOxygenBar>(this);
    player->OnShuttleExit.Subscribe<&PlayerUIManager::EnableOxygenBar>(this);
}

void PlayerUIManager::ShuttleUIButtonEnable(std::function<void()> pressedAction)
{
    if (m_ShuttleUIButton)
        m_ShuttleUIButton->SetActive(true);
    // Replaces any earlier action, so one press runs one action.
    OnExit = std::move(pressedAction);
}

// Only hides the button; the stored action stays until the next enable.
void PlayerUIManager::ShuttleUIButtonDisable()
{
    if (m_ShuttleUIButton)
        m_ShuttleUIButton->SetActive(false);
}

void PlayerUIManager::PressShuttleButton()
{
    // Calling an empty std::function would throw.
    if (OnExit)
        OnExit();
}

void PlayerUIManager::EnableOxygenBar()
{
    if (m_OxygenBar)
        m_OxygenBar->SetActive(true);
}

void PlayerUIManager::DisableOxygenBar()
{
    if (m_OxygenBar)
        m_OxygenBar->SetActive(false);
}
