/*
 * Derives the ship's level from which stash areas are unlocked, and counts the player's presence.
 * Awake reads the starting level and, if the first level is unfinished, listens to its areas; each
 * unlock then runs CheckLevelUp, which raises the level once and drops the listeners. Other code
 * reads the areas through copies, so it holds no reference into the ship's lists.
 */
#include "ship/Spaceship.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "presentation/CutsceneBase.h"
#include "services/AnalyticsHelper.h"
#include "ship/StashArea.h"

#include <algorithm>

void LevelStashAreas::Describe(Fields<LevelStashAreas>& f)
{
    f.Field("m_StashAreas", &LevelStashAreas::m_StashAreas);
}

void Spaceship::Describe(Fields<Spaceship>& f)
{
    f.Field("m_Animator", &Spaceship::m_Animator)
        .Field("m_LevelsStashAreas", &Spaceship::m_LevelsStashAreas)
        .Field("m_Cutscene", &Spaceship::m_Cutscene)
        .Method("PlayerEntered", &Spaceship::PlayerEntered)
        .Method("PlayerExit", &Spaceship::PlayerExit);
}

void Spaceship::Awake()
{
    if (m_LevelsStashAreas.size() < static_cast<size_t>(c_MaxLevel))
        Log::Warning(
            "Spaceship '{}' lists the stash areas of {} level(s) in m_LevelsStashAreas; it needs {} (the "
            "areas of level 1, then of level 2). Add them in the scene file.",
            Object().Name(), m_LevelsStashAreas.size(), c_MaxLevel);
    m_CurrentLevel = 1;
    const std::vector<Handle<StashArea>>& first = LevelAreas(0);
    // Nothing is listened to when the first level is already done: each unlocked area fires its
    // unlock event again from its Start, and that replay must not count as a rise. An empty or
    // absent list also counts as done and gives level 2.
    if (AreAllUnlocked(first))
        m_CurrentLevel = 2;
    else
        for (StashArea* area : Targets(first))
            if (area)
                m_LevelUpListeners.push_back(
                    {Handle<StashArea>(area),
                     area->OnUnlock().AddListener(LifeReference(), [this] { CheckLevelUp(); })});
    ShowLevel();
}

std::vector<StashArea*> Spaceship::AllStashAreas() const
{
    std::vector<StashArea*> all;
    for (const LevelStashAreas& level : m_LevelsStashAreas)
        for (StashArea* area : Targets(level.StashAreas()))
            if (area)
                all.push_back(area);
    return all;
}

const std::vector<Handle<StashArea>>& Spaceship::LevelAreas(int levelIndex) const
{
    // The shared empty list lets this return a reference for a level out of range. Indexes start
    // at 0, so level 1 is index 0.
    static const std::vector<Handle<StashArea>> NONE;
    return levelIndex >= 0 && static_cast<size_t>(levelIndex) < m_LevelsStashAreas.size()
               ? m_LevelsStashAreas[levelIndex].StashAreas()
               : NONE;
}

bool Spaceship::AreAllUnlocked(const std::vector<Handle<StashArea>>& areas) const
{
    // An area that is gone counts as unlocked, or it would block the level for good.
    return std::all_of(areas.begin(), areas.end(),
                       [](const Handle<StashArea>& a) { return !a || a->IsUnlocked(); });
}

int Spaceship::CurrentLevel() const
{
    return std::min(m_CurrentLevel, c_MaxLevel);
}

int Spaceship::NextLevel() const
{
    return std::min(m_CurrentLevel + 1, c_MaxLevel);
}

std::vector<StashArea*> Spaceship::CurrentLevelStashAreas() const
{
    std::vector<StashArea*> areas;
    // Null entries are kept here, unlike in AllStashAreas, so callers must test each pointer.
    for (StashArea* area : Targets(LevelAreas(CurrentLevel() - 1)))
        areas.push_back(area);
    return areas;
}

void Spaceship::ShowLevel()
{
    if (m_Animator)
        m_Animator->SetInteger(LEVEL_PARAMETER, CurrentLevel());
}

void Spaceship::CheckLevelUp()
{
    // Areas already unlocked in the save also reach this from their Start, so the whole list is
    // checked on each call.
    if (!AreAllUnlocked(LevelAreas(0)))
        return;
    for (auto& [area, listener] : m_LevelUpListeners)
        if (StashArea* watched = area.Get())
            watched->OnUnlock().RemoveListener(listener);
    m_LevelUpListeners.clear();
    m_CurrentLevel += 1;
    ShowLevel();
    if (m_Cutscene)
        m_Cutscene->Play();
    OnLevelUp.Raise();
    AnalyticsHelper::ShipLevelUp(GetEngine(), m_CurrentLevel);
}

void Spaceship::PlayerEntered()
{
    if (m_TriggerCount++ == 0)
        OnPlayerEntered.Raise();
}

void Spaceship::PlayerExit()
{
    // An exit without a matching entry (a volume that started around the player, say) must not push the
    // count below zero, or the next entry would go unannounced.
    if (m_TriggerCount == 0)
        return;
    // With two overlapping volumes the count goes 1, 2, 1, 0, and just the last step raises the
    // exit.
    if (m_TriggerCount-- == 1)
        OnPlayerExit.Raise();
}
