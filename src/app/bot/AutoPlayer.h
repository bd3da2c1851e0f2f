#pragma once
// The autoplay bot: a player that acts only through the pointer, as a person does. Before every frame it
// reads what the game shows (the astronaut, the nodes, the stash areas and what they still ask for, the
// oxygen tank, the tutorial's guide line, open popups), picks the cheapest useful goal, and queues
// pointer presses, drags and releases: a floating-joystick drag to walk, a tap to close a popup. It never
// calls game code to act; everything it reads it reads without changing.

#include "app/bot/BotProgress.h"
#include "app/bot/NavGrid.h"
#include "platform/core/Handle.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CharacterIOMovement;
class Engine;
class Player;
class SceneObject;
class SpaceShuttle;
class StashArea;

struct BotOptions
{
    enum class Until
    {
        Tutorial, // every tutorial step stored
        Level2,   // the ship reached level 2
        End       // every stash area unlocked
    } Goal = Until::Level2;
    std::filesystem::path SummaryFile; // empty: no machine-readable summary
    uint32_t Seed = 0;
};

class AutoPlayer
{
  public:
    AutoPlayer(Engine& engine, BotOptions options);

    // Reads the game and queues this frame's pointer actions; call before each frame.
    void Feed();
    // The goal of --until has been reached.
    bool Finished() const { return m_Finished; }
    // Logs the summary (and writes the summary file), the first time it is called; throws
    // std::runtime_error naming the file when it cannot be written.
    void Finish();
    bool Reported() const { return m_Reported; }

    struct Milestone
    {
        std::string Name;
        double Time;
    };
    const std::vector<Milestone>& Milestones() const { return m_Milestones; }
    int Deaths() const { return m_Deaths; }
    int ShuttleRides() const { return m_Rides; }

  private:
    enum class GoalKind
    {
        None,
        Guide,
        Air,
        Pay,
        Mine,
        Upgrade,
        Lesson,
        Board, // walk up to the shuttle and tap its board button
        Ride   // drive the shuttle to the stop of the trip
    };
    struct Goal
    {
        GoalKind Kind = GoalKind::None;
        glm::vec2 Target{0.0f};
        float Arrive = 0.3f; // close enough
        std::string Label;
    };

    // How the way to the current goal is made: on foot, or walking to the shuttle, riding it to a stop
    // near the goal and walking the rest. Decided when the goal changes.
    struct Trip
    {
        std::string Label; // the goal it was planned for
        bool ByShuttle = false;
        glm::vec2 Stop{0.0f};
        bool Boarded = false;
        bool Arrived = false;
    };

    double Now() const;
    Player* FindPlayer() const;
    glm::vec2 PlayerPos() const;
    // What the joystick moves: the shuttle while aboard, else the astronaut.
    glm::vec2 BodyPos() const;
    SpaceShuttle* FindShuttle() const;
    bool Riding() const;
    void Track();
    void Note(const std::string& name);
    bool CheckFinished() const;

    bool ClosePopup();
    std::optional<glm::vec2> ScreenPointOf(const SceneObject& button) const;

    Goal Choose();
    std::optional<Goal> GuideGoal() const;
    std::optional<Goal> AirGoal();
    std::optional<Goal> EconomyGoal();
    std::optional<Goal> UpgradeGoal();
    std::optional<Goal> LessonGoal() const;
    bool OxygenLessonPending() const;
    std::vector<StashArea*> Candidates() const;
    float OxygenNeededToBreathe(glm::vec2 from, bool shipOnly) const;
    float OxygenNeededAlongPath(glm::vec2 from) const;
    std::vector<std::pair<glm::vec2, std::string>> AirTargets(bool shipOnly) const;

    void PlanTrip(const Goal& goal);
    Goal Leg(const Goal& goal);
    float PathSeconds(const NavGrid& grid, glm::vec2 from, glm::vec2 to, float speed) const;
    bool TapButton(const char* name);

    void RefreshGrid();
    void RefreshShuttleGrid();
    void Steer(const Goal& goal);
    void Drive(std::optional<glm::vec2> direction);
    glm::vec2 Heading() const;
    const CharacterIOMovement* Mover() const;
    float OrbitDistance() const;
    void StepAway(glm::vec2 from);
    void BackOff();
    void Release();

    Engine& m_Engine;
    BotOptions m_Options;
    mutable Handle<Player> m_Player;
    NavGrid m_Grid;
    NavGrid m_TightGrid; // the same without the margin: where the astronaut fits at all
    uint64_t m_GridSignature = 0;
    bool m_HasGrid = false;
    mutable Handle<SpaceShuttle> m_Shuttle;
    NavGrid m_ShuttleGrid; // where the shuttle fits, its own bulk for clearance
    uint64_t m_ShuttleGridSignature = 0;
    bool m_HasShuttleGrid = false;
    Trip m_Trip;
    GoalKind m_LegKind = GoalKind::None;
    float m_WalkSpeed = 0.0f; // measured top speeds, world units per second
    float m_RideSpeed = 0.0f;

    Goal m_Goal;
    std::vector<glm::vec2> m_Path;
    size_t m_PathIndex = 0;
    double m_NextDecision = 0.0;
    double m_NextCheck = 0.0;
    double m_PathTime = -1.0;
    bool m_Refilling = false;
    std::optional<glm::vec2> m_AirTarget; // the air it went for
    double m_ArrivedAt = -1.0;
    glm::vec2 m_LastPos{0.0f};
    double m_LastTime = 0.0;
    float m_Speed = 0.0f; // measured, world units per second
    bool m_MeasuredRiding = false;
    double m_StepAwayUntil = -1.0;
    glm::vec2 m_StepAwayTo{0.0f};
    glm::vec2 m_LastWanted{0.0f};
    bool m_Paying = false;

    // Progress watch: a goal that brings the astronaut no closer for a while is set aside.
    float m_BestDistance = 1e9f;
    double m_BestTime = 0.0;
    std::vector<std::pair<std::string, double>> m_SetAside; // label, until when

    // The pointer as the bot holds it.
    bool m_Held = false;
    double m_PressTime = 0.0;
    glm::vec2 m_Anchor{0.0f};
    std::deque<std::pair<int, glm::vec2>> m_Taps; // 0 press, 1 release, queued one per frame
    double m_NextTap = 0.0;

    // What the summary reports.
    std::vector<Milestone> m_Milestones;
    std::vector<std::string> m_Seen;
    int m_Deaths = 0;
    int m_Rides = 0;
    double m_IdleSeconds = 0.0; // waiting with nothing to do
    bool m_WasAlive = true;
    bool m_WasRiding = false;
    std::vector<float> m_LastAmounts;
    std::vector<float> m_Mined;
    std::vector<std::vector<float>> m_InventorySamples; // time, then each kind
    double m_NextSample = 0.0;
    bool m_Finished = false;
    BotProgress m_Progress; // the saved state, logged as it changes, for the crash-resume test
    bool m_Reported = false;
};
