/*
 * Builds a plain GoalState from the live scene, lets GoalText word it and writes the line into a
 * label. Start subscribes to area, upgrade, ship and story events; their handlers show rewards and
 * camera moments, while Update polls the progress on a short timer. The watched list filled in
 * Start links the handlers: it keeps an area's name, whether its repair was already known, and the
 * cutscene count that AreaPaidUnit stores and AreaUnlocked compares.
 */
#include "tutorial/GoalBanner.h"

#include "platform/data/Fields.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/CutsceneController.h"
#include "presentation/CutsceneQueue.h"
#include "resources/PlayerInventory.h"
#include "resources/UpgradeData.h"
#include "ship/Room.h"
#include "ship/Spaceship.h"
#include "ship/StashArea.h"
#include "tutorial/TutorialStoryTelling.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

namespace
{
// Amounts are floats, so a value just below a whole number would lose a unit when floored. The
// small margin prevents that: 4.9995 gives 5, while 4.99 still gives 4.
int Whole(float amount)
{
    return static_cast<int>(std::floor(amount + 1e-3f));
}

std::string Capitalised(std::string text)
{
    // The cast matters because toupper is undefined for negative char values.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}
} // namespace

void GoalBanner::Describe(Fields<GoalBanner>& f)
{
    f.Field("m_Label", &GoalBanner::m_Label)
        .Field("m_Machine", &GoalBanner::m_Machine)
        .Inject("m_Spaceship", &GoalBanner::m_Spaceship)
        .Field("m_Upgrades", &GoalBanner::m_Upgrades)
        .Field("m_Inventory", &GoalBanner::m_Inventory)
        .Field("m_StoryTelling", &GoalBanner::m_StoryTelling)
        .Field("m_Camera", &GoalBanner::m_Camera)
        .Field("m_RewardContent", &GoalBanner::m_RewardContent)
        .Field("m_RewardLabel", &GoalBanner::m_RewardLabel)
        .Field("m_RewardSeconds", &GoalBanner::m_RewardSeconds);
}

void GoalBanner::Start()
{
    if (m_RewardContent)
        m_RewardContent->SetActive(false);
    // Every stash area of the scene, so that areas added to a level need no wiring here.
    for (StashArea* area : GetScene().FindAll<StashArea>(true))
        WatchArea(*area);
    for (UpgradeData* track : m_Upgrades)
        if (track)
            track->OnUpgrade.Subscribe(LifeReference(), [this, track] { Upgraded(track); });
    if (m_Spaceship)
        m_Spaceship->OnLevelUp.Subscribe(LifeReference(),
                                         [this]
                                         {
                                             // AreaUnlocked compares this time with its own to
                                             // learn that both events fell in the same frame.
                                             m_LevelUpAt = GameTime();
                                             ShowReward(
                                                 fmt::format("Ship level {}!", m_Spaceship->CurrentLevel()));
                                         });
    // With a story already completed at start no handler is attached, so its closing camera moment
    // is not played.
    if (m_StoryTelling && !m_StoryTelling->Completed())
        m_StoryTelling->OnCompleted.Subscribe<&GoalBanner::StoryFinished>(this);
    Refresh();
}

void GoalBanner::WatchArea(StashArea& area)
{
    // WasUnlocked starts from the saved flag, so an area repaired in an earlier session gets no
    // reward now. The name is worked out once here because AreaName searches all the rooms.
    m_Areas.push_back(Watched{Handle<StashArea>(&area), area.IsUnlocked(), 0, AreaName(area)});
    // The handlers capture the area, not its Watched entry, because later push_backs may move the
    // entries in memory.
    StashArea* a = &area;
    area.OnSpendResource.Subscribe(LifeReference(), [this, a] { AreaPaidUnit(a); });
    area.OnFinishSpendResources.Subscribe(LifeReference(), [this, a] { AreaUnlocked(a); });
}

// Runs for each unit and overwrites the count. The area raises this event before its unlock
// events, so after the last unit the stored count is the one from before any cutscene the unlock
// starts.
void GoalBanner::AreaPaidUnit(StashArea* area)
{
    for (Watched& w : m_Areas)
        if (w.Area.Get() == area)
            w.CutscenesBefore = GetScene().Service<CutsceneQueue>().PlayCount();
}

void GoalBanner::AreaUnlocked(StashArea* area)
{
    for (Watched& w : m_Areas)
    {
        // The finish event alone is not taken as proof of a repair: the area's flag must be set
        // too, and WasUnlocked limits the reward to one per area.
        if (w.Area.Get() != area || w.WasUnlocked || !area->IsUnlocked())
            continue;
        w.WasUnlocked = true;
        // The last area of a level raises the level-up first, in the same frame: keep its line too.
        std::string text = Capitalised(w.Name) + " repaired!";
        // The level-up line has to be read here, before ShowReward replaces it. The result is two
        // lines, such as "Hull repaired!" above "Ship level 3!".
        if (m_LevelUpAt == GameTime())
            text += "\n" + m_RewardShown;
        ShowReward(std::move(text));
        // The unlock's own cutscenes (a room, the level-up) show it already.
        if (m_Camera && GetScene().Service<CutsceneQueue>().PlayCount() == w.CutscenesBefore)
            m_Camera->FocusAndZoom(&area->Node());
    }
    // Moves the goal line on at once instead of at the next timed refresh.
    Refresh();
}

void GoalBanner::Upgraded(UpgradeData* track)
{
    ShowReward(fmt::format("{} upgraded to level {}!", track->DisplayName(), track->CurrentLevelNumber()));
}

void GoalBanner::StoryFinished()
{
    // A machine repaired while the story was still running needs no pointing out.
    if (m_Camera && m_Machine && !m_Machine->IsUnlocked())
        m_Camera->FocusAndZoom(&m_Machine->Node());
}

// There is one reward slot: a new text replaces the current one and restarts the full display
// time. The text is kept even without a label, so RewardText still reports it.
void GoalBanner::ShowReward(std::string text)
{
    m_RewardShown = std::move(text);
    m_RewardLeft = m_RewardSeconds;
    if (m_RewardLabel)
        m_RewardLabel->SetText(m_RewardShown);
    if (m_RewardContent)
        m_RewardContent->SetActive(true);
}

void GoalBanner::Update()
{
    // The outer check makes the hiding run once, on the frame the time runs out, and not on every
    // idle frame after it.
    if (m_RewardLeft > 0.0f)
    {
        m_RewardLeft -= DeltaTime();
        if (m_RewardLeft <= 0.0f)
        {
            m_RewardShown.clear();
            if (m_RewardContent)
                m_RewardContent->SetActive(false);
        }
    }
    // The progress changes a unit at a time; a few refreshes a second keep up with the drip.
    m_RefreshLeft -= DeltaTime();
    if (m_RefreshLeft <= 0.0f)
        Refresh();
}

void GoalBanner::Refresh()
{
    // Reset before the label check, so a banner without a label does not come back here every
    // frame. A refresh caused by an event also postpones the next timed one.
    m_RefreshLeft = REFRESH_SECONDS;
    if (!m_Label)
        return;
    std::string text = GoalText(State());
    // The label is touched only when the wording changes, though the text is rebuilt at each
    // refresh.
    if (text != m_Label->Text())
        m_Label->SetText(std::move(text));
}

std::string GoalBanner::AreaName(const StashArea& area) const
{
    // Stays empty when no labelled room owns the area; GoalAreaName then falls back to the object
    // names.
    std::string roomLabel;
    for (const Room* room : GetScene().FindAll<Room>(true))
        if (room->GetStashArea() == &area && room->Label())
            roomLabel = room->Label()->Text();
    const SceneNode* parent = area.Node().Parent();
    return GoalAreaName(area.Object().Name(), parent ? parent->Object().Name() : std::string(), roomLabel);
}

GoalArea GoalBanner::Area(const StashArea& area) const
{
    GoalArea goal;
    for (const Watched& w : m_Areas)
        if (w.Area.Get() == &area)
            goal.Name = w.Name;
    // Covers an area that is not in the watched list, such as one that Start did not find.
    if (goal.Name.empty())
        goal.Name = AreaName(area);
    goal.Unlocked = area.IsUnlocked();
    for (const ResourceCostType& entry : area.Cost().RealCost())
        goal.Parts.push_back(GoalPart{entry.Type(), Whole(area.Paid(entry.Type())), Whole(entry.Amount())});
    return goal;
}

GoalState GoalBanner::State() const
{
    GoalState state;
    // Without a machine the goal must count as done: GoalArea starts out locked, and GoalText
    // would never get past it.
    if (m_Machine)
        state.Machine = Area(*m_Machine);
    else
        state.Machine.Unlocked = true;
    if (m_Spaceship)
    {
        state.ShipLevel = m_Spaceship->CurrentLevel();
        // The ship counts as whole only at the top level with every area listed for that level
        // unlocked. At a lower level it stays false even when all the current areas are paid.
        bool whole = m_Spaceship->CurrentLevel() == Spaceship::c_MaxLevel;
        for (const StashArea* area : m_Spaceship->CurrentLevelStashAreas())
            if (area)
            {
                state.Areas.push_back(Area(*area));
                whole = whole && area->IsUnlocked();
            }
        state.ShipComplete = whole;
    }
    for (const UpgradeData* track : m_Upgrades)
    {
        if (!track)
            continue;
        GoalUpgrade upgrade;
        upgrade.Name = track->DisplayName();
        upgrade.AtMax = track->IsAtMaxLevel();
        upgrade.NextLevel = track->CurrentLevelNumber() + 1;
        // The next level's cost is asked for only when there is a next level; at the maximum the
        // price stays empty and GoalText skips the entry.
        if (!upgrade.AtMax)
            for (const ResourceCostType& entry : track->NextLevelCost().RealCost())
                upgrade.Price.push_back(
                    GoalPart{entry.Type(),
                             m_Inventory ? Whole(m_Inventory->GetResourceAmount(entry.Type()).Amount()) : 0,
                             Whole(entry.Amount())});
        state.Upgrades.push_back(std::move(upgrade));
    }
    return state;
}
