/*
 * Counts play figures in the preference store and turns the completion of the ship into a one-time
 * closing sequence. Start hooks the stash area, resource and player life events. From then on
 * Mined and Died write through at once, while Update gathers time in memory and SaveTime moves it
 * to the store in steps. AreaFinished decides whether the ship has just become whole, points the
 * camera and starts the routine, which waits for the cutscene queue, fills the label from Stats
 * and shows the panel.
 */
#include "game/EndingPanel.h"

#include "platform/data/Fields.h"
#include "platform/render/TextLabel.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"
#include "player/PlayerLife.h"
#include "presentation/CutsceneController.h"
#include "presentation/CutsceneQueue.h"
#include "resources/CollectableResource.h"
#include "ship/Spaceship.h"
#include "ship/StashArea.h"

#include <fmt/format.h>

#include <cmath>

std::string EndingText(const PlayStats& stats)
{
    // A negative time counts as zero, and the fraction of a second is dropped before the split
    // into units.
    const int seconds = static_cast<int>(std::floor(std::max(0.0f, stats.Seconds)));
    const int hours = seconds / 3600;
    // From one hour on the seconds are left out: 3725 s gives "1 h 2 min", while 1457 s gives "24
    // min 17 s".
    const std::string time = hours > 0 ? fmt::format("{} h {} min", hours, seconds % 3600 / 60)
                                       : fmt::format("{} min {} s", seconds / 60, seconds % 60);
    // Ore is a sum of float amounts that may land just under a whole number; the small addition
    // makes 2.9995 print as 3 instead of 2.
    return fmt::format("Time played  {}\nOre mined  {}\nDeaths  {}", time,
                       static_cast<int>(std::floor(std::max(0.0f, stats.OreMined) + 1e-3f)), stats.Deaths);
}

void EndingPanel::Describe(Fields<EndingPanel>& f)
{
    f.Inject("m_Spaceship", &EndingPanel::m_Spaceship)
        .Inject("m_Player", &EndingPanel::m_Player)
        .Field("m_Content", &EndingPanel::m_Content)
        .Field("m_StatsLabel", &EndingPanel::m_StatsLabel)
        .Field("m_Camera", &EndingPanel::m_Camera)
        .Field("m_ShipFocus", &EndingPanel::m_ShipFocus)
        .Method("Close", &EndingPanel::Close);
}

void EndingPanel::Start()
{
    if (m_Content)
        m_Content->SetActive(false);
    // Read once and never updated, so it tells a ship that was whole at start from one completed
    // during play.
    m_WasWhole = ShipWhole();
    if (m_Spaceship)
        for (StashArea* area : m_Spaceship->AllStashAreas())
            area->OnFinishSpendResources.Subscribe<&EndingPanel::AreaFinished>(this);
    for (CollectableResource* node : GetScene().FindAll<CollectableResource>(true))
        node->OnHit.Subscribe<&EndingPanel::Mined>(this);
    if (m_Player && m_Player->GetPlayerLife())
        m_Player->GetPlayerLife()->OnDeath.Subscribe<&EndingPanel::Died>(this);
}

void EndingPanel::Update()
{
    // Time is gathered in memory so the store is not written every frame; less than one step of it
    // is waiting between saves.
    m_UnsavedSeconds += DeltaTime();
    if (m_UnsavedSeconds >= STATS_SAVE_SECONDS)
        SaveTime();
}

void EndingPanel::SaveTime()
{
    // The waiting seconds are added to the stored total and then cleared. Both must happen
    // together, because Stats adds the two and would otherwise count the same seconds twice.
    Store().SetFloat(PLAY_SECONDS_KEY, Store().GetFloat(PLAY_SECONDS_KEY, 0.0f) + m_UnsavedSeconds);
    m_UnsavedSeconds = 0.0f;
}

PlayStats EndingPanel::Stats() const
{
    return PlayStats{Store().GetFloat(PLAY_SECONDS_KEY, 0.0f) + m_UnsavedSeconds,
                     Store().GetFloat(ORE_MINED_KEY, 0.0f), Store().GetInt(DEATHS_KEY, 0)};
}

void EndingPanel::Mined(CollectableResource*, float amount)
{
    Store().SetFloat(ORE_MINED_KEY, Store().GetFloat(ORE_MINED_KEY, 0.0f) + amount);
}

void EndingPanel::Died(PlayerLife*)
{
    Store().SetInt(DEATHS_KEY, Store().GetInt(DEATHS_KEY, 0) + 1);
}

bool EndingPanel::ShipWhole() const
{
    if (!m_Spaceship)
        return false;
    // One locked area is enough for false. A ship without any areas is not whole either, so an
    // empty list cannot trigger the ending.
    const std::vector<StashArea*> areas = m_Spaceship->AllStashAreas();
    for (const StashArea* area : areas)
        if (!area->IsUnlocked())
            return false;
    return !areas.empty();
}

void EndingPanel::AreaFinished()
{
    // Runs for each finished area, but gets past this test once at most. The area that raised the
    // event must already report itself unlocked here, since nothing checks again later.
    if (m_WasWhole || m_Ended || !ShipWhole())
        return;
    m_Ended = true;
    SaveTime();
    // ShipWhole returned true, so m_Spaceship is set and can stand in when no focus object is
    // assigned.
    if (m_Camera)
        m_Camera->FocusAndZoom(m_ShipFocus ? &m_ShipFocus->Node() : &m_Spaceship->Node());
    StartRoutine(ShowWhenCameraFree());
}

Routine EndingPanel::ShowWhenCameraFree()
{
    // After the level-up's and the pull-back's shots, so the panel does not hide the ship.
    co_await NextFrame{};
    while (GetScene().Service<CutsceneQueue>().IsPlaying())
        co_await NextFrame{};
    // The figures are read after the wait, so the time spent in the cutscenes is included.
    if (m_StatsLabel)
        m_StatsLabel->SetText(EndingText(Stats()));
    if (m_Content)
        m_Content->SetActive(true);
}

void EndingPanel::Close()
{
    // m_Ended stays true, so a closed panel is not opened again by a later area event.
    if (m_Content)
        m_Content->SetActive(false);
}
