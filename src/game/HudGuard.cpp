/*
 * Works out each frame whether the buttons may show and applies the answer to all of them, keeping
 * no state of its own between frames.
 */
#include "game/HudGuard.h"

#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"
#include "player/PlayerLife.h"

void HudGuard::Describe(Fields<HudGuard>& f)
{
    f.Field("m_Buttons", &HudGuard::m_Buttons)
        .Field("m_Modals", &HudGuard::m_Modals)
        .Inject("m_Player", &HudGuard::m_Player);
}

void HudGuard::Start()
{
    Apply();
}

void HudGuard::LateUpdate()
{
    // After the routines that open popups, so the frame drawn next is already right.
    Apply();
}

bool HudGuard::ButtonsAllowed() const
{
    // A missing player or player life does not hide the buttons.
    if (m_Player && m_Player->GetPlayerLife() && !m_Player->GetPlayerLife()->IsAlive())
        return false;
    for (const SceneObject* modal : Targets(m_Modals))
        if (modal && modal->ActiveInHierarchy())
            return false;
    return true;
}

void HudGuard::Apply()
{
    const bool allowed = ButtonsAllowed();
    // SetActive is called just on a change, and empty entries are skipped.
    for (SceneObject* button : Targets(m_Buttons))
        if (button && button->ActiveSelf() != allowed)
            button->SetActive(allowed);
}
