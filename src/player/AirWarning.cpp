/*
 * Picks at most one of two texts each frame and sends every outcome through Show, which keeps the
 * label, the content object and m_Shown in step. The time spent outside is carried between frames
 * and starts over whenever the astronaut is dead, sheltered or not consuming.
 */
#include "player/AirWarning.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"

void AirWarning::Describe(Fields<AirWarning>& f)
{
    f.Field("m_Oxygen", &AirWarning::m_Oxygen)
        .Field("m_Life", &AirWarning::m_Life)
        .Field("m_Content", &AirWarning::m_Content)
        .Field("m_Label", &AirWarning::m_Label)
        .Field("m_LeaveText", &AirWarning::m_LeaveText)
        .Field("m_HeadBackText", &AirWarning::m_HeadBackText)
        .Field("m_AnnounceSeconds", &AirWarning::m_AnnounceSeconds)
        .Field("m_RemindShare", &AirWarning::m_RemindShare);
}

void AirWarning::Start()
{
    if (!m_Oxygen || !m_Content)
        Log::Error(
            "AirWarning on '{}' needs m_Oxygen (a PlayerOxygen) and m_Content (the HUD line); set them "
            "in the scene file",
            Object().Name());
    Show(nullptr);
}

void AirWarning::Update()
{
    if (!m_Oxygen || !m_Content)
        return;
    // Without an m_Life reference the astronaut counts as alive.
    const bool alive = !m_Life || m_Life->IsAlive();
    if (!alive || !m_Oxygen->CanConsume() || m_Oxygen->IsInsideSafeArea())
    {
        m_OutsideSeconds = 0.0f;
        Show(nullptr);
        return;
    }
    m_OutsideSeconds += DeltaTime();
    // Tested before the announcement, so a low tank replaces it even in its first seconds: with a
    // maximum of 60 and a share of 0.5, from 30 down.
    if (m_Oxygen->CurrentOxygen() <= m_Oxygen->CurrentMaxOxygen() * m_RemindShare)
        Show(&m_HeadBackText);
    else if (m_OutsideSeconds <= m_AnnounceSeconds)
        Show(&m_LeaveText);
    else
        Show(nullptr);
}

void AirWarning::Show(const std::string* text)
{
    m_Shown = text != nullptr;
    if (m_Label && text && m_Label->Text() != *text)
        m_Label->SetText(*text);
    if (m_Content)
        m_Content->SetActive(m_Shown);
}
