#include "app/bot/AutoPlayer.h"

#include "control/CharacterIOMovement.h"
#include "control/CharacterInput.h"
#include "foundation/ResourceType.h"
#include "foundation/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetLibrary.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/Button.h"
#include "player/Player.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerInventory.h"
#include "resources/UpgradeData.h"
#include "ship/SpaceShuttle.h"
#include "ship/Spaceship.h"
#include "ship/StashArea.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace
{
constexpr const char* GUIDE_LINE = "Tutorial Guide Line";
constexpr const char* BREATHING_TAG = "Breathing System";
constexpr const char* SHIP_AIR = "Ship Interior";
constexpr const char* MACHINE_STASH = "Machine Stash Area";
constexpr const char* POPUP_BUTTONS[] = {"Death Popup Close Button", "Tutorial Popup Close Button"};
// The saved tutorial steps, named as the tutorial reports them.
constexpr std::pair<const char*, const char*> TUTORIAL_STEPS[] = {
    {"2", "02-Machine"}, {"3", "03-Mining"}, {"4", "04-Repair"}, {"OXYGEN", "Custom01-Oxygen"}};
constexpr const char* UPGRADES[] = {"MiningUpgrade", "SpeedUpgrade", "OxygenUpgrade"};
constexpr const char* UPGRADE_ZONE = "Upgrade Zone";
constexpr const char* UPGRADE_PANEL = "Upgrade Panel";
// Upgrades worth a detour: a level that costs at most this many units in all, or this share of what the
// ship's areas still ask for, pays for itself long before the ship is done.
constexpr float CHEAP_UPGRADE = 40.0f;
constexpr float UPGRADE_SHARE = 0.2f;

constexpr double DECISION_SECONDS = 0.25;
constexpr double CHECK_SECONDS = 0.1;
constexpr double REPLAN_SECONDS = 2.0;
constexpr double JOYSTICK_SHOW_SECONDS = 0.05; // the joystick appears as the finger lands
constexpr double TAP_GAP_SECONDS = 0.5;
constexpr float DRAG_PIXELS_SHARE = 0.11f; // of the screen width: well past the dead zone
constexpr float WAYPOINT_REACHED = 0.35f;
constexpr float MINING_REACH = 1.6f;
// Trigger volumes are entered before their centre is reached: the astronaut's own volume has a size.
constexpr float GUIDE_REACH = 0.6f;
constexpr float DROP_REACH = 0.5f;
constexpr float AIR_REACH = 1.0f;     // the mining volume reaches 2.5 from the astronaut
constexpr float OXYGEN_MARGIN = 5.0f; // seconds of air kept in hand
constexpr float LESSON_MARGIN = 2.0f;
constexpr float LESSON_DISTANCE = 3.5f;
constexpr float PATH_DETOUR = 1.4f; // straight distance to path length, for quick estimates
constexpr float STUCK_SECONDS = 6.0f;
constexpr double SET_ASIDE_SECONDS = 30.0;
constexpr float CLEARANCE_MARGIN = 0.35f;
constexpr float ORBIT_DISTANCE = 1.3f;
constexpr float GLIDE_SHARE = 0.4f; // of the speed: how far a glide to a halt goes
constexpr float ARRIVE_SLACK = 0.6f;
constexpr float ORBIT_COSINE = 0.6f;
constexpr float ORBIT_MIN_SPEED = 1.0f;
constexpr double LINGER_SECONDS = 3.0; // standing on a guide target this long: step off and back on
constexpr float STEP_AWAY = 2.5f;
constexpr double SAMPLE_SECONDS = 5.0;
// The shuttle: boarded and left through the shuttle popup's two buttons, like a player does.
constexpr const char* BOARD_BUTTON = "Shuttle Board Button";
constexpr const char* LEAVE_BUTTON = "Shuttle Leave Button";
constexpr const char* BOARD_LABEL = "walk to the shuttle";
constexpr const char* RIDE_LABEL = "ride the shuttle";
constexpr const char* LEAVE_LABEL = "leave the shuttle";
// Pushing into the shuttle shows the board button well before its middle is reached: the target is
// never "arrived at", the tap ends the walk.
constexpr float BOARD_REACH = 0.3f;
constexpr float RIDE_ARRIVE = 1.2f;
constexpr float SHUTTLE_STILL = 0.4f; // slow enough to get out
constexpr float BOARD_SECONDS = 0.6f; // tap, then the joystick shows up and the shuttle gets going
constexpr float LEAVE_SECONDS = 0.9f; // glide to a halt, tap, and the astronaut gets going
constexpr float RIDE_MARGIN = 1.0f;   // a ride must save this much to be worth the bother
constexpr float UNREACHABLE = 1e6f;
constexpr float SPEED_SMOOTHING = 0.05f;

glm::vec2 Ground(const glm::vec3& p)
{
    return {p.x, p.z};
}

float Owed(const PreferenceStore& store, const StashArea& area, ResourceType kind)
{
    float owed = 0.0f;
    for (const ResourceCostType& entry : area.Cost().Cost())
        if (entry.Type() == kind)
            owed += entry.Amount();
    return std::max(0.0f, owed - store.GetFloat(SaveKeys::StashSpent(area.ID(), kind), 0.0f));
}

const char* UntilName(BotOptions::Until until)
{
    switch (until)
    {
    case BotOptions::Until::Tutorial:
        return "tutorial";
    case BotOptions::Until::End:
        return "end";
    default:
        return "level2";
    }
}
} // namespace

AutoPlayer::AutoPlayer(Engine& engine, BotOptions options)
    : m_Engine(engine), m_Options(std::move(options)), m_LastAmounts(ALL_RESOURCE_TYPES.size(), 0.0f),
      m_Mined(ALL_RESOURCE_TYPES.size(), 0.0f)
{
    const glm::vec2 screen = m_Engine.ScreenSize();
    // Low on the left: clear of the buttons, which sit at the centre and the right.
    m_Anchor = {screen.x * 0.25f, screen.y * 0.3f};
    if (const Player* player = FindPlayer())
        if (const PlayerInventory* inventory = player->Inventory())
            for (size_t i = 0; i < ALL_RESOURCE_TYPES.size(); ++i)
                m_LastAmounts[i] = inventory->GetResourceAmount(ALL_RESOURCE_TYPES[i]).Amount();
    Log::Debug("[Bot] playing until {}", UntilName(m_Options.Goal));
}

double AutoPlayer::Now() const
{
    return m_Engine.Clock().Time();
}

// Kept by handle: looking it up is a walk over the whole scene, and the astronaut may be replaced.
Player* AutoPlayer::FindPlayer() const
{
    Player* player = m_Player.Get();
    if (!player || !player->IsActiveAndEnabled())
    {
        player = m_Engine.GetScene().FindFirstActive<Player>();
        m_Player = Handle<Player>(player);
    }
    return player;
}

glm::vec2 AutoPlayer::PlayerPos() const
{
    const Player* player = FindPlayer();
    return player ? Ground(player->Node().Position()) : glm::vec2(0.0f);
}

SpaceShuttle* AutoPlayer::FindShuttle() const
{
    SpaceShuttle* shuttle = m_Shuttle.Get();
    if (!shuttle || !shuttle->IsActiveAndEnabled())
    {
        shuttle = m_Engine.GetScene().FindFirstActive<SpaceShuttle>();
        m_Shuttle = Handle<SpaceShuttle>(shuttle);
    }
    return shuttle;
}

bool AutoPlayer::Riding() const
{
    const Player* player = FindPlayer();
    return player && player->IsInsideShuttle();
}

// Aboard, the astronaut sits off the shuttle's middle (it keeps its own depth when it boards): steer by
// the shuttle's own position.
glm::vec2 AutoPlayer::BodyPos() const
{
    if (Riding())
        if (const SpaceShuttle* shuttle = FindShuttle())
            return Ground(shuttle->Node().Position());
    return PlayerPos();
}

void AutoPlayer::Note(const std::string& name)
{
    if (std::find(m_Seen.begin(), m_Seen.end(), name) != m_Seen.end())
        return;
    m_Seen.push_back(name);
    m_Milestones.push_back({name, Now()});
    Log::Debug("[Bot] {:.1f} s: {}", Now(), name);
}

// Milestones, deaths and what was mined, read from the game's state.
void AutoPlayer::Track()
{
    const PreferenceStore& store = m_Engine.Store();
    if (store.GetInt(SaveKeys::TUTORIAL_STORY_TELLING_SAVE_KEY, 0) == 1)
        Note("tutorial 01-Story");
    for (const auto& [step, name] : TUTORIAL_STEPS)
        if (store.GetInt(SaveKeys::TutorialStepCompleted(step), 0) == 1)
            Note(std::string("tutorial ") + name);
    Scene& scene = m_Engine.GetScene();
    for (StashArea* area : scene.FindAll<StashArea>(true))
        if (area->IsUnlocked())
            Note("unlock " + area->Object().Name());
    if (const Spaceship* ship = scene.FindFirstActive<Spaceship>(); ship && ship->CurrentLevel() >= 2)
        Note("level 2");
    for (const char* name : UPGRADES)
        if (const UpgradeData* upgrade = m_Engine.Assets().Find<UpgradeData>(name))
            for (int level = 2; level <= upgrade->CurrentLevelNumber(); ++level)
                Note(fmt::format("upgrade {} {}", upgrade->AnalyticsName(), level));
    const Player* player = FindPlayer();
    if (!player)
        return;
    if (player->IsInsideShuttle() && !m_WasRiding)
        ++m_Rides;
    m_WasRiding = player->IsInsideShuttle();
    if (const PlayerLife* life = player->GetPlayerLife())
    {
        if (m_WasAlive && !life->IsAlive())
        {
            ++m_Deaths;
            Log::Debug("[Bot] {:.1f} s: died ({} so far)", Now(), m_Deaths);
        }
        m_WasAlive = life->IsAlive();
    }
    if (const PlayerInventory* inventory = player->Inventory())
        for (size_t i = 0; i < ALL_RESOURCE_TYPES.size(); ++i)
        {
            const float amount = inventory->GetResourceAmount(ALL_RESOURCE_TYPES[i]).Amount();
            if (amount > m_LastAmounts[i])
                m_Mined[i] += amount - m_LastAmounts[i];
            m_LastAmounts[i] = amount;
        }
    if (Now() >= m_NextSample)
    {
        m_NextSample = Now() + SAMPLE_SECONDS;
        std::vector<float> sample{static_cast<float>(Now())};
        sample.insert(sample.end(), m_LastAmounts.begin(), m_LastAmounts.end());
        m_InventorySamples.push_back(std::move(sample));
    }
}

bool AutoPlayer::CheckFinished() const
{
    const PreferenceStore& store = m_Engine.Store();
    switch (m_Options.Goal)
    {
    case BotOptions::Until::Tutorial:
        for (const char* step : SaveKeys::TUTORIAL_SAVED_STEPS)
            if (store.GetInt(SaveKeys::TutorialStepCompleted(step), 0) != 1)
                return false;
        return store.GetInt(SaveKeys::TUTORIAL_STORY_TELLING_SAVE_KEY, 0) == 1;
    case BotOptions::Until::Level2:
    {
        const Spaceship* ship = m_Engine.GetScene().FindFirstActive<Spaceship>();
        return ship && ship->CurrentLevel() >= 2;
    }
    case BotOptions::Until::End:
        for (const StashArea* area : m_Engine.GetScene().FindAll<StashArea>(true))
            if (!area->IsUnlocked())
                return false;
        return true;
    }
    return false;
}

void AutoPlayer::Feed()
{
    // Reading the whole scene every frame would cost more than the game itself: the slow checks run
    // a few times a second, the steering every frame.
    const bool check = Now() >= m_NextCheck;
    if (check)
    {
        m_NextCheck = Now() + CHECK_SECONDS;
        Track();
        m_Finished = m_Finished || CheckFinished();
    }
    m_Progress.Watch(m_Engine.Store(), m_Engine.Clock(), m_Finished);
    const glm::vec2 at = BodyPos();
    const double dt = Now() - m_LastTime;
    // Getting in or out swaps the body measured: no speed across the swap.
    const bool riding = Riding();
    if (riding != m_MeasuredRiding)
        m_LastPos = at;
    m_MeasuredRiding = riding;
    if (dt > 0.0)
        m_Speed = glm::length(at - m_LastPos) / static_cast<float>(dt);
    // Time with nothing worth doing (every node of a kind still owed mined out, say): the pacing's dead
    // time.
    if (dt > 0.0 && !m_Finished && m_Goal.Kind == GoalKind::None && !m_Goal.Label.empty())
        m_IdleSeconds += dt;
    // Trip times are planned with the speeds the game really gives, upgrades and all: an average over
    // the time under way, the joystick held and out of the start.
    if (m_Held && Now() - m_PressTime > 1.0 && m_Speed > 0.5f && m_Speed < 50.0f)
    {
        float& speed = riding ? m_RideSpeed : m_WalkSpeed;
        speed = speed > 0.0f ? speed + (m_Speed - speed) * SPEED_SMOOTHING : m_Speed;
    }
    m_LastPos = at;
    m_LastTime = Now();
    if (m_Finished)
    {
        Release();
        return;
    }
    Input& input = m_Engine.GetInput();
    if (!m_Taps.empty())
    {
        const auto [kind, point] = m_Taps.front();
        m_Taps.pop_front();
        if (kind == 0)
            input.QueuePress(point);
        else
            input.QueueRelease(point);
        return;
    }
    if (check && ClosePopup())
        return;
    const Player* player = FindPlayer();
    const PlayerLife* life = player ? player->GetPlayerLife() : nullptr;
    if (!player || (life && (!life->IsAlive() || life->IsRevivalPending())))
    {
        Drive(std::nullopt);
        return;
    }
    // Aboard, the walking map waits for the shuttle to be parked again.
    if ((check && !Riding()) || !m_HasGrid)
        RefreshGrid();
    if (Now() >= m_NextDecision)
    {
        m_NextDecision = Now() + DECISION_SECONDS;
        Goal goal = Choose();
        if (goal.Label != m_Goal.Label)
        {
            m_ArrivedAt = -1.0;
            Log::Debug("[Bot] {:.1f} s: {}", Now(), goal.Label);
            m_PathTime = -1.0;
            m_BestDistance = 1e9f;
            m_BestTime = Now();
        }
        m_Goal = goal;
    }
    // A goal may have asked for a tap; the pointer is its own until the tap is done.
    if (!m_Taps.empty())
        return;
    const Goal leg = Leg(m_Goal);
    if (!m_Taps.empty())
        return;
    if (leg.Kind != m_LegKind)
    {
        // A new leg of the trip: a new target, so a new path and a new progress watch.
        m_LegKind = leg.Kind;
        m_ArrivedAt = -1.0;
        m_PathTime = -1.0;
        m_BestDistance = 1e9f;
        m_BestTime = Now();
    }
    Steer(leg);
}

// --- Popups -------------------------------------------------------------------------------------------

bool AutoPlayer::ClosePopup()
{
    for (const char* name : POPUP_BUTTONS)
        if (TapButton(name))
            return true;
    return false;
}

// Taps the named button when it is shown and can be pressed; false when it cannot be tapped now.
bool AutoPlayer::TapButton(const char* name)
{
    if (Now() < m_NextTap)
        return false;
    const SceneObject* object = m_Engine.GetScene().Find(name);
    const Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (!button || !object->ActiveInHierarchy() || !button->IsInteractable())
        return false;
    const std::optional<glm::vec2> point = ScreenPointOf(*object);
    if (!point)
        return false;
    Log::Debug("[Bot] {:.1f} s: tap {}", Now(), name);
    Release();
    m_Taps = {{0, *point}, {1, *point}};
    m_NextTap = Now() + TAP_GAP_SECONDS;
    return true;
}

// Where on the screen the button can be tapped: the middle of the points it answers to.
std::optional<glm::vec2> AutoPlayer::ScreenPointOf(const SceneObject& object) const
{
    const Button* button = object.GetComponent<Button>();
    const glm::vec2 screen = m_Engine.ScreenSize();
    constexpr float STEP = 6.0f;
    glm::vec2 sum(0.0f);
    int hits = 0;
    for (float y = STEP * 0.5f; y < screen.y; y += STEP)
        for (float x = STEP * 0.5f; x < screen.x; x += STEP)
            if (button->Contains({x, y}))
            {
                sum += glm::vec2(x, y);
                ++hits;
            }
    if (hits == 0)
        return std::nullopt;
    return sum / static_cast<float>(hits);
}

// --- Goals --------------------------------------------------------------------------------------------

AutoPlayer::Goal AutoPlayer::Choose()
{
    if (std::optional<Goal> air = AirGoal())
        return *air;
    if (std::optional<Goal> guide = GuideGoal())
        return *guide;
    if (std::optional<Goal> lesson = LessonGoal())
        return *lesson;
    if (std::optional<Goal> upgrade = UpgradeGoal())
        return *upgrade;
    if (std::optional<Goal> economy = EconomyGoal())
        return *economy;
    return Goal{GoalKind::None, PlayerPos(), 0.0f, "wait: nothing to do"};
}

std::optional<AutoPlayer::Goal> AutoPlayer::GuideGoal() const
{
    const SceneObject* object = m_Engine.GetScene().Find(GUIDE_LINE);
    const LineRenderer* line = object ? object->GetComponent<LineRenderer>() : nullptr;
    if (!line || !object->ActiveInHierarchy() || line->PositionCount() < 2)
        return std::nullopt;
    const glm::vec2 end = Ground(line->WorldPositions().back());
    // A line to a node means: mine it, which needs only to be in reach.
    for (const CollectableResource* node : m_Engine.GetScene().FindAll<CollectableResource>())
        if (glm::length(Ground(node->Node().Position()) - end) < 0.5f)
            return Goal{GoalKind::Guide, end, MINING_REACH, "guide: mine " + node->Object().Name()};
    return Goal{GoalKind::Guide, end, GUIDE_REACH,
                fmt::format("guide: walk to ({:.1f}, {:.1f})", end.x, end.y)};
}

std::vector<std::pair<glm::vec2, std::string>> AutoPlayer::AirTargets(bool shipOnly) const
{
    std::vector<std::pair<glm::vec2, std::string>> targets;
    for (const auto& object : m_Engine.GetScene().Objects())
    {
        if (!object->ActiveInHierarchy() || !object->CompareTag(BREATHING_TAG))
            continue;
        if (shipOnly && object->Name() != SHIP_AIR)
            continue;
        const Collider* volume = object->GetComponent<Collider>();
        if (!volume || !volume->IsAttached())
            continue;
        const glm::vec2 centre = Ground(object->Node().TransformPoint(volume->Footprint().Center));
        targets.push_back({m_HasGrid ? m_Grid.NearestFree(centre).value_or(centre) : centre, object->Name()});
    }
    return targets;
}

// Seconds of oxygen the walk to the nearest air takes, by a quick estimate.
float AutoPlayer::OxygenNeededToBreathe(glm::vec2 from, bool shipOnly) const
{
    const Player* player = FindPlayer();
    const CharacterIOMovement* mover = player ? player->GetCharacterIOMovement() : nullptr;
    const float speed = std::max(0.5f, (mover ? mover->MaxSpeed() : 3.0f) * 0.85f);
    float best = 1e9f;
    for (const auto& [point, name] : AirTargets(shipOnly))
        best = std::min(best, glm::length(point - from) * PATH_DETOUR / speed);
    return best;
}

bool AutoPlayer::OxygenLessonPending() const
{
    const PreferenceStore& store = m_Engine.Store();
    return store.GetInt(SaveKeys::TutorialStepCompleted("4"), 0) == 1 &&
           store.GetInt(SaveKeys::TutorialStepCompleted("OXYGEN"), 0) != 1;
}

// The oxygen lesson starts only when the tank runs low, so once the rest of the tutorial is done, wait
// in open space a short walk out of the ship until it does; the guide line then leads back in.
std::optional<AutoPlayer::Goal> AutoPlayer::LessonGoal() const
{
    const SceneObject* ship = m_Engine.GetScene().Find(SHIP_AIR);
    const Collider* volume = ship ? ship->GetComponent<Collider>() : nullptr;
    if (!OxygenLessonPending() || !volume || !volume->IsAttached() || !m_HasGrid)
        return std::nullopt;
    const NavObstacle inside = NavGrid::FootprintOf(*volume);
    const glm::vec2 centre = Ground(ship->Node().TransformPoint(volume->Footprint().Center));
    // Out of the ship towards the nearest air outside it, so the way back is short and clear.
    glm::vec2 toward(0.0f, -1.0f);
    float nearest = 1e9f;
    for (const auto& [point, name] : AirTargets(false))
        if (inside.Distance(point) >= 1e-3f && glm::length(point - centre) < nearest)
        {
            nearest = glm::length(point - centre);
            toward = glm::normalize(point - centre);
        }
    glm::vec2 spot = centre;
    for (int i = 0; i < 400 && inside.Distance(spot) < 1e-3f; ++i)
        spot += toward * 0.25f;
    spot = m_Grid.NearestFree(spot + toward * LESSON_DISTANCE).value_or(spot);
    return Goal{
        GoalKind::Lesson, spot, GUIDE_REACH,
        fmt::format("wait at ({:.1f}, {:.1f}) outside the ship for the oxygen lesson", spot.x, spot.y)};
}

float AutoPlayer::OxygenNeededAlongPath(glm::vec2 from) const
{
    const Player* player = FindPlayer();
    const CharacterIOMovement* mover = player ? player->GetCharacterIOMovement() : nullptr;
    const float speed = std::max(0.5f, (mover ? mover->MaxSpeed() : 3.0f) * 0.85f);
    float best = 1e9f;
    for (const auto& [point, name] : AirTargets(true))
        if (const float length = NavGrid::Length(from, m_Grid.FindPath(from, point)); length >= 0.0f)
            best = std::min(best, length / speed);
    return best;
}

std::optional<AutoPlayer::Goal> AutoPlayer::AirGoal()
{
    const Player* player = FindPlayer();
    const PlayerOxygen* oxygen = player ? player->GetPlayerOxygen() : nullptr;
    // Aboard the tank is frozen: a ride to air goes on to the air, anything else waits for the way out.
    const bool ridingToAir = m_Refilling && Riding();
    if (!oxygen || (!oxygen->CanConsume() && !ridingToAir))
        return std::nullopt;
    // Until the oxygen lesson has been given, run low on purpose and breathe in the ship, which is what
    // the lesson asks for.
    const bool lesson = OxygenLessonPending();
    const float level = oxygen->CurrentOxygen();
    const float full = oxygen->CurrentMaxOxygen();
    if (oxygen->IsInsideSafeArea())
    {
        // Towards the middle of the air it went for: standing still at its rim, a glide may carry it out.
        if (m_Refilling && level < full * 0.97f)
            return Goal{GoalKind::Air, m_AirTarget.value_or(PlayerPos()), AIR_REACH, "air: refill"};
        m_Refilling = false;
        m_AirTarget.reset();
        return std::nullopt;
    }
    if (!m_Refilling && !ridingToAir)
    {
        // For the lesson, the walk is measured along the path, so the tank can be let down to the low
        // mark safely; otherwise a quick estimate and a wide margin do.
        const float need =
            lesson ? OxygenNeededAlongPath(PlayerPos()) : OxygenNeededToBreathe(PlayerPos(), false);
        const bool go = lesson ? (level < oxygen->DangerThreshold() || level <= need + LESSON_MARGIN)
                               : level <= need + OXYGEN_MARGIN;
        if (!go)
            return std::nullopt;
    }
    m_Refilling = true;
    std::optional<std::pair<glm::vec2, std::string>> best;
    float bestDistance = 1e9f;
    for (const auto& target : AirTargets(lesson))
        if (const float d = glm::length(target.first - PlayerPos()); d < bestDistance)
        {
            bestDistance = d;
            best = target;
        }
    if (!best)
        return std::nullopt;
    m_AirTarget = best->first;
    return Goal{GoalKind::Air, best->first, AIR_REACH, "air: go to " + best->second};
}

// The areas worth paying now: the broken machine, the ship's current level, and for --until end every
// other area as well.
std::vector<StashArea*> AutoPlayer::Candidates() const
{
    Scene& scene = m_Engine.GetScene();
    const Spaceship* ship = scene.FindFirstActive<Spaceship>();
    std::vector<StashArea*> candidates;
    const std::vector<StashArea*> level = ship ? ship->CurrentLevelStashAreas() : std::vector<StashArea*>{};
    for (StashArea* area : scene.FindAll<StashArea>())
    {
        if (area->IsUnlocked())
            continue;
        const bool current = std::count(level.begin(), level.end(), area) > 0;
        // The machine waits for the tutorial to lead there: repaired while its step runs, the step would
        // wait for an area that is gone.
        const bool machine = area->Object().Name() == MACHINE_STASH;
        if (machine && m_Engine.Store().GetInt(SaveKeys::TutorialStepCompleted("2"), 0) != 1)
            continue;
        if (current || machine || m_Options.Goal == BotOptions::Until::End)
            candidates.push_back(area);
    }
    return candidates;
}

std::optional<AutoPlayer::Goal> AutoPlayer::EconomyGoal()
{
    const Player* player = FindPlayer();
    const PlayerInventory* inventory = player ? player->Inventory() : nullptr;
    Scene& scene = m_Engine.GetScene();
    if (!inventory)
        return std::nullopt;
    std::vector<StashArea*> candidates = Candidates();
    const PreferenceStore& store = m_Engine.Store();
    auto totalOwed = [&](const StashArea& area)
    {
        float sum = 0.0f;
        for (ResourceType kind : ALL_RESOURCE_TYPES)
            sum += Owed(store, area, kind);
        return sum;
    };
    std::sort(candidates.begin(), candidates.end(),
              [&](const StashArea* a, const StashArea* b) { return totalOwed(*a) < totalOwed(*b); });
    for (const StashArea* area : candidates)
    {
        float owed = 0.0f, carried = 0.0f;
        std::vector<ResourceType> short_;
        for (ResourceType kind : ALL_RESOURCE_TYPES)
        {
            const float o = Owed(store, *area, kind);
            const float have = inventory->GetResourceAmount(kind).Amount();
            owed += o;
            carried += std::min(o, std::floor(have));
            if (have < o)
                short_.push_back(kind);
        }
        if (owed <= 0.0f)
            continue;
        // The nearest node of a kind still short, counting the way back to air.
        const CollectableResource* bestNode = nullptr;
        float bestCost = 1e9f;
        for (const CollectableResource* node : scene.FindAll<CollectableResource>())
        {
            if (node->IsDepleted() || std::find(short_.begin(), short_.end(), node->Type()) == short_.end())
                continue;
            const std::string label = "mine " + node->Object().Name();
            if (std::any_of(m_SetAside.begin(), m_SetAside.end(),
                            [&](const auto& s) { return s.first == label && s.second > Now(); }))
                continue;
            const glm::vec2 at = Ground(node->Node().Position());
            const float cost = glm::length(at - PlayerPos()) + 0.5f * OxygenNeededToBreathe(at, false) * 3.0f;
            if (cost < bestCost)
            {
                bestCost = cost;
                bestNode = node;
            }
        }
        const bool pay = carried > 0.0f && (carried >= owed || m_Paying || !bestNode);
        if (pay)
        {
            const SceneNode* drop = area->Node().FindChild(area->Object().Name() + " Drop");
            const glm::vec2 at = Ground((drop ? *drop : area->Node()).Position());
            m_Paying = true;
            return Goal{GoalKind::Pay, at, DROP_REACH, "pay " + area->Object().Name()};
        }
        m_Paying = false;
        if (bestNode)
            return Goal{GoalKind::Mine, Ground(bestNode->Node().Position()), MINING_REACH,
                        "mine " + bestNode->Object().Name()};
    }
    m_Paying = false;
    return std::nullopt;
}

// A cheap upgrade the astronaut can pay for from what it carries: walk into the upgrade zone and tap
// the track's button on the panel that opens there.
std::optional<AutoPlayer::Goal> AutoPlayer::UpgradeGoal()
{
    const Player* player = FindPlayer();
    const PlayerInventory* inventory = player ? player->Inventory() : nullptr;
    const SceneObject* zone = m_Engine.GetScene().Find(UPGRADE_ZONE);
    // The first repair comes first.
    const SceneObject* machine = m_Engine.GetScene().Find(MACHINE_STASH);
    const StashArea* machineArea = machine ? machine->GetComponent<StashArea>() : nullptr;
    if (!inventory || !zone || !zone->ActiveInHierarchy() ||
        m_Engine.Store().GetInt(SaveKeys::TutorialStepCompleted("4"), 0) != 1 ||
        (machineArea && !machineArea->IsUnlocked()))
        return std::nullopt;
    float owedInAll = 0.0f;
    for (const StashArea* area : Candidates())
        for (ResourceType kind : ALL_RESOURCE_TYPES)
            owedInAll += Owed(m_Engine.Store(), *area, kind);
    for (const char* name : UPGRADES)
    {
        const UpgradeData* upgrade = m_Engine.Assets().Find<UpgradeData>(name);
        if (!upgrade || upgrade->IsAtMaxLevel())
            continue;
        // Paid from what it carries, even what the ship asks for, when it is small beside the work left:
        // the faster laser, legs or bigger tank earn it back on the way.
        float total = 0.0f;
        bool affordable = true;
        for (const ResourceCostType& entry : upgrade->NextLevelCost().Cost())
        {
            total += entry.Amount();
            affordable = affordable && inventory->HasResourceAmount(entry.Type(), entry.Amount());
        }
        if (!affordable || total > std::max(CHEAP_UPGRADE, owedInAll * UPGRADE_SHARE))
            continue;
        const std::string label = "buy upgrade " + upgrade->AnalyticsName();
        const SceneObject* panel = m_Engine.GetScene().Find(UPGRADE_PANEL);
        if (panel && panel->ActiveInHierarchy())
            TapButton((upgrade->AnalyticsName() + " Upgrade Item Button").c_str());
        return Goal{GoalKind::Upgrade, Ground(zone->Node().Position()), GUIDE_REACH, label};
    }
    return std::nullopt;
}

// --- Shuttle ------------------------------------------------------------------------------------------

float AutoPlayer::PathSeconds(const NavGrid& grid, glm::vec2 from, glm::vec2 to, float speed) const
{
    const float length = NavGrid::Length(from, grid.FindPath(from, to));
    return length < 0.0f ? UNREACHABLE : length / std::max(speed, 0.5f);
}

// On foot, or by shuttle when walking to it, riding to the free spot nearest the goal and walking the
// rest is quicker in game time; the shuttle stays where it was left, so the next trip starts from there.
void AutoPlayer::PlanTrip(const Goal& goal)
{
    m_Trip = Trip{goal.Label};
    const bool worthRiding = goal.Kind == GoalKind::Mine || goal.Kind == GoalKind::Pay ||
                             goal.Kind == GoalKind::Upgrade || goal.Kind == GoalKind::Air ||
                             goal.Kind == GoalKind::Guide;
    const SpaceShuttle* shuttle = FindShuttle();
    const Player* player = FindPlayer();
    auto setAside = [&](const char* label)
    {
        return std::any_of(m_SetAside.begin(), m_SetAside.end(),
                           [&](const auto& s) { return s.first == label && s.second > Now(); });
    };
    // Already there (refilling on the spot): nowhere to go.
    if (!worthRiding || glm::length(goal.Target - PlayerPos()) <= goal.Arrive || !shuttle || !player ||
        !m_HasGrid || setAside(BOARD_LABEL) || setAside(RIDE_LABEL))
        return;
    RefreshShuttleGrid();
    const glm::vec2 parked = Ground(shuttle->Node().Position());
    // Inside the ship the goal is shut in for the shuttle: park as near as it gets.
    const std::optional<glm::vec2> stop = m_ShuttleGrid.NearestReachable(parked, goal.Target);
    if (!stop)
        return;
    const CharacterIOMovement* legs = player->GetCharacterIOMovement();
    const CharacterIOMovement* engine = shuttle->Object().GetComponent<CharacterIOMovement>();
    const float walkSetting = legs ? legs->MaxSpeed() : 3.0f;
    if (m_WalkSpeed <= 0.0f)
        m_WalkSpeed = walkSetting;
    // Not ridden yet: the shuttle's setting, scaled as walking turned out against its own setting (both
    // move by the same mover).
    const float rideSpeed = m_RideSpeed > 0.0f ? m_RideSpeed
                                               : (engine ? engine->MaxSpeed() : walkSetting) * m_WalkSpeed /
                                                     std::max(walkSetting, 0.5f);
    const bool riding = Riding();
    const float onFoot =
        (riding ? LEAVE_SECONDS : 0.0f) + PathSeconds(m_Grid, PlayerPos(), goal.Target, m_WalkSpeed);
    const float toShuttle =
        riding ? 0.0f : PathSeconds(m_Grid, PlayerPos(), parked, m_WalkSpeed) + BOARD_SECONDS;
    const float ride = PathSeconds(m_ShuttleGrid, parked, *stop, rideSpeed);
    const float rest = LEAVE_SECONDS + PathSeconds(m_Grid, *stop, goal.Target, m_WalkSpeed);
    const float byShuttle = toShuttle + ride + rest;
    m_Trip.ByShuttle = byShuttle + RIDE_MARGIN < onFoot;
    m_Trip.Stop = *stop;
    m_Trip.Boarded = riding;
    if (onFoot >= UNREACHABLE && byShuttle >= UNREACHABLE)
        return;
    Log::Debug(
        "[Bot] {:.1f} s: {} for '{}': {:.1f} s by shuttle ({:.1f} to it at ({:.1f}, {:.1f}), {:.1f} aboard, "
        "{:.1f} from the stop at ({:.1f}, {:.1f})) against {:.1f} s on foot ({:.1f} and {:.1f} units/s)",
        Now(), m_Trip.ByShuttle ? "ride" : "walk", goal.Label, byShuttle, toShuttle, parked.x, parked.y, ride,
        rest, stop->x, stop->y, onFoot, m_WalkSpeed, rideSpeed);
}

// The part of the trip to do now: walk to the shuttle and board, ride to the stop, get out, walk.
AutoPlayer::Goal AutoPlayer::Leg(const Goal& goal)
{
    if (m_Trip.Label != goal.Label)
        PlanTrip(goal);
    const SpaceShuttle* shuttle = FindShuttle();
    if (Riding())
    {
        m_Trip.Boarded = true;
        if (m_Trip.ByShuttle && !m_Trip.Arrived)
        {
            if (glm::length(m_Trip.Stop - BodyPos()) > RIDE_ARRIVE + m_Speed * GLIDE_SHARE)
                return Goal{GoalKind::Ride, m_Trip.Stop, RIDE_ARRIVE, RIDE_LABEL};
            m_Trip.Arrived = true;
        }
        // Let the shuttle glide to a halt, then get out.
        if (m_Speed < SHUTTLE_STILL)
            TapButton(LEAVE_BUTTON);
        return Goal{GoalKind::None, BodyPos(), 0.0f, LEAVE_LABEL};
    }
    if (m_Trip.ByShuttle && !m_Trip.Boarded && shuttle)
    {
        TapButton(BOARD_BUTTON); // shown once the astronaut is close enough
        return Goal{GoalKind::Board, Ground(shuttle->Node().Position()), BOARD_REACH, BOARD_LABEL};
    }
    return goal;
}

// --- Walking ------------------------------------------------------------------------------------------

namespace
{
// The playing field: every solid, every node and every stash area, with room round them.
std::pair<glm::vec2, glm::vec2> FieldBounds(Scene& scene, const std::vector<NavObstacle>& obstacles)
{
    glm::vec2 lo(-10.0f), hi(10.0f);
    auto extend = [&](glm::vec2 p)
    {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    };
    for (const NavObstacle& o : obstacles)
        extend(o.Shape == NavObstacle::Kind::Box ? o.Corner : o.Center);
    for (const CollectableResource* node : scene.FindAll<CollectableResource>(true))
        extend(Ground(node->Node().Position()));
    for (const StashArea* area : scene.FindAll<StashArea>(true))
        extend(Ground(area->Node().Position()));
    return {lo - glm::vec2(8.0f), hi + glm::vec2(8.0f)};
}
} // namespace

void AutoPlayer::RefreshGrid()
{
    const Player* player = FindPlayer();
    const std::vector<const SceneObject*> ignore{player ? &player->Object() : nullptr};
    const uint64_t signature = NavGrid::SolidSignature(m_Engine.GetScene(), ignore);
    if (m_HasGrid && signature == m_GridSignature)
        return;
    const std::vector<NavObstacle> obstacles = NavGrid::SolidObstacles(m_Engine.GetScene(), ignore);
    float radius = 0.4f;
    if (const Collider* body = player ? player->CollisionVolume() : nullptr)
        radius =
            body->Footprint().Radius * std::max(player->Node().LocalScale().x, player->Node().LocalScale().z);
    const auto [lo, hi] = FieldBounds(m_Engine.GetScene(), obstacles);
    m_Grid = NavGrid(obstacles, radius + CLEARANCE_MARGIN, lo, hi);
    m_TightGrid = NavGrid(obstacles, radius, lo, hi);
    m_GridSignature = signature;
    m_HasGrid = true;
    m_PathTime = -1.0;
    Log::Debug("[Bot] {:.1f} s: map of {} x {} cells from {} solid colliders", Now(), m_Grid.Width(),
               m_Grid.Height(), obstacles.size());
}

// The shuttle's own map: the same solids, grown by the shuttle's bulk (the circle round its footprint),
// without the shuttle and its rider.
void AutoPlayer::RefreshShuttleGrid()
{
    const SpaceShuttle* shuttle = FindShuttle();
    const Player* player = FindPlayer();
    if (!shuttle)
        return;
    const std::vector<const SceneObject*> ignore{&shuttle->Object(), player ? &player->Object() : nullptr};
    const uint64_t signature = NavGrid::SolidSignature(m_Engine.GetScene(), ignore);
    if (m_HasShuttleGrid && signature == m_ShuttleGridSignature)
        return;
    float radius = 1.0f;
    for (const auto& component : shuttle->Object().Components())
        if (const auto* c = dynamic_cast<const Collider*>(component.get()); c && !c->IsTrigger())
        {
            const NavObstacle o = NavGrid::FootprintOf(*c);
            const glm::vec2 centre = Ground(shuttle->Node().Position());
            radius = o.Shape == NavObstacle::Kind::Box
                         ? std::max({glm::length(o.Corner - centre), glm::length(o.Corner + o.EdgeU - centre),
                                     glm::length(o.Corner + o.EdgeV - centre),
                                     glm::length(o.Corner + o.EdgeU + o.EdgeV - centre)})
                         : glm::length(o.Center - centre) + o.Radius;
        }
    const std::vector<NavObstacle> obstacles = NavGrid::SolidObstacles(m_Engine.GetScene(), ignore);
    const auto [lo, hi] = FieldBounds(m_Engine.GetScene(), obstacles);
    m_ShuttleGrid = NavGrid(obstacles, radius + CLEARANCE_MARGIN, lo, hi);
    m_ShuttleGridSignature = signature;
    m_HasShuttleGrid = true;
    Log::Debug("[Bot] {:.1f} s: shuttle map of {} x {} cells, {:.1f} clearance", Now(), m_ShuttleGrid.Width(),
               m_ShuttleGrid.Height(), radius + CLEARANCE_MARGIN);
}

void AutoPlayer::Steer(const Goal& goal)
{
    const glm::vec2 at = BodyPos();
    // Squeezed into a gap narrower than the margin (a glide can carry it there), the way out is planned
    // on the map with no margin, where its own cell is free.
    const NavGrid& grid = goal.Kind == GoalKind::Ride                    ? m_ShuttleGrid
                          : m_Grid.IsFree(at) || !m_TightGrid.IsFree(at) ? m_Grid
                                                                         : m_TightGrid;
    const float distance = glm::length(goal.Target - at);
    if (m_StepAwayUntil > Now())
    {
        const glm::vec2 away = m_StepAwayTo - at;
        Drive(glm::length(away) > 0.3f ? std::optional<glm::vec2>(glm::normalize(away)) : std::nullopt);
        m_BestTime = Now();
        return;
    }
    // Letting go does not stop the astronaut at once (it glides to a halt, in space for most of a
    // second), so brake early when heading at the target, and once there keep still within a slack.
    const float glide = m_Speed * GLIDE_SHARE;
    const bool headingIn = glm::dot(Heading(), goal.Target - at) > 0.8f * distance;
    const bool arrived = distance <= goal.Arrive || (headingIn && distance <= goal.Arrive + glide) ||
                         (m_ArrivedAt >= 0.0 && distance <= goal.Arrive + ARRIVE_SLACK);
    if (goal.Kind == GoalKind::None || arrived)
    {
        Drive(std::nullopt);
        m_BestTime = Now();
        if (m_ArrivedAt < 0.0)
            m_ArrivedAt = Now();
        // A guide line still shown after a while on its target wants the target entered anew (the
        // astronaut may have been standing there before the step began).
        if (goal.Kind == GoalKind::Guide && Now() - m_ArrivedAt > LINGER_SECONDS)
            StepAway(goal.Target);
        return;
    }
    m_ArrivedAt = -1.0;
    if (m_PathTime < 0.0 || Now() - m_PathTime > REPLAN_SECONDS || m_PathIndex >= m_Path.size())
    {
        m_Path = grid.FindPath(at, goal.Target);
        m_PathIndex = 0;
        m_PathTime = Now();
    }
    if (distance < m_BestDistance - 0.3f)
    {
        m_BestDistance = distance;
        m_BestTime = Now();
    }
    else if (Now() - m_BestTime > STUCK_SECONDS)
    {
        Log::Debug("[Bot] {:.1f} s: stuck on '{}' at ({:.1f}, {:.1f}); trying something else", Now(),
                   goal.Label, at.x, at.y);
        m_SetAside.push_back({goal.Label, Now() + SET_ASIDE_SECONDS});
        BackOff();
        m_NextDecision = Now();
        m_Goal = Goal{};
        m_BestDistance = 1e9f;
        m_BestTime = Now();
        return;
    }
    while (m_PathIndex + 1 < m_Path.size() && glm::length(m_Path[m_PathIndex] - at) < WAYPOINT_REACHED)
        ++m_PathIndex;
    const glm::vec2 next = m_Path.empty() ? goal.Target : m_Path[m_PathIndex];
    const glm::vec2 offset = next - at;
    if (glm::dot(offset, offset) < 1e-6f)
    {
        Drive(std::nullopt);
        return;
    }
    const glm::vec2 wanted = glm::normalize(offset);
    // The astronaut turns at a limited rate, so a point close beside it lies inside its turning circle
    // and would be circled for ever: go on straight until the point is ahead enough to turn onto, or,
    // when it is the goal itself (a small volume to stay in), let go and turn once slowed down.
    const glm::vec2 heading = Heading();
    // Only under way: stalled against a wall, going on straight would push into it for ever.
    if (glm::length(offset) < OrbitDistance() && glm::dot(heading, wanted) < ORBIT_COSINE &&
        glm::dot(heading, heading) > 0.5f && m_Speed > ORBIT_MIN_SPEED)
    {
        const bool last = m_Path.empty() || m_PathIndex + 1 >= m_Path.size();
        Drive(last ? std::nullopt : std::optional<glm::vec2>(heading));
        return;
    }
    m_LastWanted = wanted;
    Drive(wanted);
}

// Twice the turning radius at the speed it goes: a point nearer beside it cannot be turned onto.
float AutoPlayer::OrbitDistance() const
{
    const CharacterIOMovement* mover = Mover();
    const float turn = mover ? glm::radians(mover->RotationSpeed()) : 0.0f;
    return std::max(ORBIT_DISTANCE, turn > 0.0f ? 2.0f * m_Speed / turn : 0.0f);
}

// What the joystick drives: aboard, the shuttle.
const CharacterIOMovement* AutoPlayer::Mover() const
{
    const Player* player = FindPlayer();
    const CharacterInput* input = player ? player->GetCharacterInput() : nullptr;
    if (input && input->VehicleMovement())
        return input->VehicleMovement();
    return player ? player->GetCharacterIOMovement() : nullptr;
}

glm::vec2 AutoPlayer::Heading() const
{
    const Player* player = FindPlayer();
    const CharacterIOMovement* mover = Mover();
    const SceneNode* model =
        mover ? (mover->Model() ? mover->Model() : &mover->Node()) : (player ? &player->Node() : nullptr);
    if (!model)
        return glm::vec2(0.0f);
    const glm::vec2 forward = Ground(model->Forward());
    return glm::dot(forward, forward) > 1e-6f ? glm::normalize(forward) : glm::vec2(0.0f);
}

// Out of a corner: a short walk into open ground, away from where the astronaut was trying to go.
void AutoPlayer::BackOff()
{
    const glm::vec2 at = PlayerPos();
    glm::vec2 best = at;
    float bestScore = -1e9f;
    for (int i = 0; i < 16; ++i)
    {
        const float angle = static_cast<float>(i) * 0.3926991f;
        const glm::vec2 d(std::cos(angle), std::sin(angle));
        const glm::vec2 to = at + d * STEP_AWAY;
        const float score = -glm::dot(d, m_LastWanted) +
                            (m_Grid.LineIsFree(at + d * 0.5f, to) ? 10.0f : 0.0f) +
                            (m_TightGrid.LineIsFree(at, at + d * 0.5f) ? 5.0f : 0.0f);
        if (score > bestScore)
        {
            bestScore = score;
            best = to;
        }
    }
    m_StepAwayTo = best;
    m_StepAwayUntil = Now() + 1.5;
    m_PathTime = -1.0;
}

void AutoPlayer::StepAway(glm::vec2 from)
{
    const glm::vec2 at = PlayerPos();
    glm::vec2 away = at - from;
    away = glm::dot(away, away) > 1e-4f ? glm::normalize(away) : glm::vec2(1.0f, 0.0f);
    const glm::vec2 to =
        m_HasGrid ? m_Grid.NearestFree(at + away * STEP_AWAY).value_or(at) : at + away * STEP_AWAY;
    Log::Debug("[Bot] {:.1f} s: step off the target and back", Now());
    m_StepAwayTo = to;
    m_StepAwayUntil = Now() + 1.5;
    m_ArrivedAt = -1.0;
    m_PathTime = -1.0;
}

// Walks in a world direction on the ground, or stands, through a held floating joystick: the joystick's
// knob offset (x, y) on the screen is the walking direction (x, z) in the world.
void AutoPlayer::Drive(std::optional<glm::vec2> direction)
{
    Input& input = m_Engine.GetInput();
    // To stand, let go: a knob held in the dead zone restarts the glide to a halt every frame, so the
    // astronaut would drift on for twice as far.
    if (!direction)
    {
        Release();
        return;
    }
    if (!m_Held)
    {
        input.QueuePress(m_Anchor);
        m_Held = true;
        m_PressTime = Now();
        return;
    }
    if (Now() - m_PressTime < JOYSTICK_SHOW_SECONDS)
        return;
    const float drag = m_Engine.ScreenSize().x * DRAG_PIXELS_SHARE;
    input.QueueMove(m_Anchor + *direction * drag);
}

void AutoPlayer::Release()
{
    if (!m_Held)
        return;
    m_Engine.GetInput().QueueRelease(m_Anchor);
    m_Held = false;
}

// --- Summary ------------------------------------------------------------------------------------------

void AutoPlayer::Finish()
{
    // Once: when the goal is reached (the window stays open for the player) or when the run ends.
    if (m_Reported)
        return;
    m_Reported = true;
    std::string mined;
    for (size_t i = 0; i < ALL_RESOURCE_TYPES.size(); ++i)
        if (m_Mined[i] > 0.0f)
            mined += fmt::format("{}{} {}", mined.empty() ? "" : ", ", m_Mined[i],
                                 ToString(ALL_RESOURCE_TYPES[i]));
    std::string steps;
    for (const Milestone& m : m_Milestones)
        steps += fmt::format("{}{} at {:.1f} s", steps.empty() ? "" : "; ", m.Name, m.Time);
    Log::Debug(
        "[Bot] summary: {} {} after {:.1f} s; {}; deaths {}; shuttle rides {}; idle {:.1f} s; mined {}",
        UntilName(m_Options.Goal), m_Finished ? "reached" : "not reached", Now(),
        steps.empty() ? "no milestones" : steps, m_Deaths, m_Rides, m_IdleSeconds,
        mined.empty() ? "nothing" : mined);
    if (m_Options.SummaryFile.empty())
        return;
    std::string json = fmt::format("{{\"seed\": {}, \"until\": \"{}\", \"finished\": {}, \"time\": {:.3f}, "
                                   "\"deaths\": {}, \"rides\": {}, \"idle\": {:.3f}, \"milestones\": [",
                                   m_Options.Seed, UntilName(m_Options.Goal), m_Finished ? "true" : "false",
                                   Now(), m_Deaths, m_Rides, m_IdleSeconds);
    for (size_t i = 0; i < m_Milestones.size(); ++i)
        json += fmt::format("{}{{\"name\": \"{}\", \"time\": {:.3f}}}", i ? ", " : "", m_Milestones[i].Name,
                            m_Milestones[i].Time);
    json += "], \"mined\": {";
    for (size_t i = 0; i < ALL_RESOURCE_TYPES.size(); ++i)
        json += fmt::format("{}\"{}\": {}", i ? ", " : "", ToString(ALL_RESOURCE_TYPES[i]), m_Mined[i]);
    json += "}, \"inventory\": [";
    for (size_t i = 0; i < m_InventorySamples.size(); ++i)
    {
        json += i ? ", [" : "[";
        for (size_t j = 0; j < m_InventorySamples[i].size(); ++j)
            json += fmt::format("{}{}", j ? ", " : "", m_InventorySamples[i][j]);
        json += "]";
    }
    json += "]}\n";
    std::ofstream out(m_Options.SummaryFile, std::ios::binary | std::ios::trunc);
    out << json;
    if (!out.flush())
        throw std::runtime_error(
            fmt::format("cannot write the bot summary {}", m_Options.SummaryFile.string()));
}
