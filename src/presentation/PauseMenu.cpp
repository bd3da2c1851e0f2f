/*
 * Switches between two panels and keeps the engine's pause state in step with them: paused while
 * either is opened from here, running again after Resume. The button handlers change the panels,
 * and TickPanels, called by the engine's paused-frame event, keeps the buttons on them working
 * meanwhile. m_SettingsFromPause carries the way back from OpenSettings to CloseSettings.
 */
#include "presentation/PauseMenu.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "services/GameSettings.h"

#include <vector>

namespace
{
void Show(SceneObject* panel, bool shown)
{
    if (panel)
        panel->SetActive(shown);
}

bool IsShown(const SceneObject* panel)
{
    return panel && panel->ActiveInHierarchy();
}
} // namespace

void PauseMenu::Describe(Fields<PauseMenu>& f)
{
    f.Field("m_PausePanel", &PauseMenu::m_PausePanel)
        .Field("m_SettingsPanel", &PauseMenu::m_SettingsPanel)
        .Method("Pause", &PauseMenu::Pause)
        .Method("Resume", &PauseMenu::Resume)
        .Method("OpenSettings", &PauseMenu::OpenSettings)
        .Method("CloseSettings", &PauseMenu::CloseSettings);
}

void PauseMenu::Awake()
{
    GameSettings(GetEngine()).Apply();
    GetEngine().PausedFrame().Subscribe<&PauseMenu::TickPanels>(this);
}

void PauseMenu::Pause()
{
    Show(m_SettingsPanel.Get(), false);
    Show(m_PausePanel.Get(), true);
    GetEngine().SetGamePaused(true);
}

void PauseMenu::Resume()
{
    Show(m_PausePanel.Get(), false);
    Show(m_SettingsPanel.Get(), false);
    GetEngine().SetGamePaused(false);
}

void PauseMenu::OpenSettings()
{
    // Has to be read before the next line hides the pause panel, or closing the settings would
    // always resume the game.
    m_SettingsFromPause = IsShown(m_PausePanel.Get());
    Show(m_PausePanel.Get(), false);
    Show(m_SettingsPanel.Get(), true);
    GetEngine().SetGamePaused(true);
}

void PauseMenu::CloseSettings()
{
    // Opened straight from the game, so closing must also lift the pause that OpenSettings set;
    // otherwise the game stays paused and only the panels change.
    if (!m_SettingsFromPause)
        return Resume();
    Show(m_SettingsPanel.Get(), false);
    Show(m_PausePanel.Get(), true);
}

bool PauseMenu::IsSettingsOpen() const
{
    return IsShown(m_SettingsPanel.Get());
}

void PauseMenu::TickPanels()
{
    // Gathered in full before any button runs, and as handles, because a click can change the very
    // panels being walked.
    std::vector<Handle<Button>> buttons;
    for (const SceneObject* panel : {m_PausePanel.Get(), m_SettingsPanel.Get()})
        if (IsShown(panel))
            for (Button* b : panel->GetComponentsInChildren<Button>())
                if (b->IsActiveAndEnabled())
                    buttons.emplace_back(b);
    // A click may close its panel or destroy a button before the others have had their turn.
    for (const Handle<Button>& b : buttons)
        if (Button* button = b.Get(); button && button->IsActiveAndEnabled())
            button->Update();
    // Handles and active state are checked again, since the first pass may have hidden or
    // destroyed some of these buttons.
    for (const Handle<Button>& b : buttons)
        if (Button* button = b.Get(); button && button->IsActiveAndEnabled())
            button->LateUpdate();
}
