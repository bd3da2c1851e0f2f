/*
 * Keeps a fill image and two labels in line with what has been paid into the current level's stash
 * areas. The ship's presence events drive ShowUI and HideUI, which add and remove the other
 * subscriptions, so the bar listens to areas and level rises just while it is shown. UpdateUI
 * works the numbers out afresh from the areas each time, and AnimateFill eases the image towards
 * them.
 */
#include "ship/SpaceshipProgressionBar.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "ship/Spaceship.h"
#include "ship/StashArea.h"

#include <algorithm>
#include <string>

void SpaceshipProgressionBar::Describe(Fields<SpaceshipProgressionBar>& f)
{
    f.Field("m_LevelFrom", &SpaceshipProgressionBar::m_LevelFrom)
        .Field("m_LevelTo", &SpaceshipProgressionBar::m_LevelTo)
        .Field("m_Fill", &SpaceshipProgressionBar::m_Fill)
        .Inject("m_Spaceship", &SpaceshipProgressionBar::m_Spaceship);
}

void SpaceshipProgressionBar::Awake()
{
    m_Spaceship->OnPlayerEntered.Subscribe<&SpaceshipProgressionBar::ShowUI>(this);
    m_Spaceship->OnPlayerExit.Subscribe<&SpaceshipProgressionBar::HideUI>(this);
    Object().SetActive(false);
}

void SpaceshipProgressionBar::ListenTo(const std::vector<StashArea*>& areas)
{
    // This overwrites the remembered areas, so StopListening must run first when there are old
    // ones; otherwise their subscriptions could no longer be found and removed.
    m_CurrentStashAreas.assign(areas.begin(), areas.end());
    for (StashArea* area : Targets(m_CurrentStashAreas))
        if (area)
            area->OnResourceStashed.Subscribe<&SpaceshipProgressionBar::UpdateUI>(this);
}

void SpaceshipProgressionBar::StopListening()
{
    for (StashArea* area : Targets(m_CurrentStashAreas))
        if (area)
            area->OnResourceStashed.Unsubscribe<&SpaceshipProgressionBar::UpdateUI>(this);
}

void SpaceshipProgressionBar::ShowUI()
{
    ListenTo(m_Spaceship->CurrentLevelStashAreas());
    m_Spaceship->OnLevelUp.Subscribe<&SpaceshipProgressionBar::LevelUp>(this);
    // Made active before UpdateUI, which animates the fill just when the object is active in the
    // hierarchy and otherwise sets it directly.
    Object().SetActive(true);
    UpdateUI();
}

void SpaceshipProgressionBar::HideUI()
{
    m_Spaceship->OnLevelUp.Unsubscribe<&SpaceshipProgressionBar::LevelUp>(this);
    StopListening();
    Object().SetActive(false);
}

void SpaceshipProgressionBar::LevelUp()
{
    StopListening();
    // The ship has already raised its level when this event comes, so these are the new level's
    // areas.
    ListenTo(m_Spaceship->CurrentLevelStashAreas());
    UpdateUI();
}

void SpaceshipProgressionBar::UpdateUI()
{
    const int from = m_Spaceship->CurrentLevel();
    const int to = m_Spaceship->NextLevel();
    if (m_LevelFrom)
        m_LevelFrom->SetText(std::to_string(from));
    if (m_LevelTo)
        m_LevelTo->SetText(from == to ? "MAX" : std::to_string(to));
    float progress = 0.0f;
    int counted = 0;
    for (const StashArea* area : Targets(m_CurrentStashAreas))
        if (area)
        {
            // Each area weighs the same whatever its price: one half paid and one fully paid give
            // (0.5 + 1) / 2 = 0.75.
            progress += area->UnlockProgression();
            ++counted;
        }
    // A level with nothing to pay is complete (rather than 0 / 0).
    const float target = counted > 0 ? progress / static_cast<float>(counted) : 1.0f;
    if (!m_Fill)
        return;
    if (Object().ActiveInHierarchy())
        StartRoutine(AnimateFill(target));
    else
        m_Fill->SetFillAmount(target);
}

Routine SpaceshipProgressionBar::AnimateFill(float to)
{
    // The fill is asked for again after every wait: it can go while it fills.
    const Image* start = m_Fill.Get();
    if (!start)
        co_return;
    const float from = start->fillAmount;
    float counter = 0.0f;
    do
    {
        // With 0.04 s frames the counter reads 0.04, 0.08, 0.12. A fill going from 0.2 to 0.6 then
        // shows 0.36, 0.52 and 0.6, the clamp stopping the last step from overshooting.
        counter += GetEngine().Clock().UnscaledFrameTime();
        if (Image* fill = m_Fill.Get())
            fill->SetFillAmount(from + (to - from) * std::clamp(counter / FILL_SECONDS, 0.0f, 1.0f));
        co_await NextFrame{};
    } while (counter < FILL_SECONDS);
    if (Image* fill = m_Fill.Get())
        fill->SetFillAmount(to);
}
