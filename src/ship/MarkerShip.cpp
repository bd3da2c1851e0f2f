/*
 * Chooses which point of the ship's outline the base marker follows. Each frame Track runs its
 * checks from cheapest to dearest and, when they pass, TrackClosestPoint hands the nearest point
 * to StartTracking or calls StopTracking. MarkerBase::Update then places the marker. Awake
 * validates the outline once, and Track does nothing if that failed.
 */
#include "ship/MarkerShip.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"
#include "ship/Spaceship.h"

#include <algorithm>

void MarkerShip::Describe(Fields<MarkerShip>& f)
{
    DescribeMarker(f);
    f.Field("m_ShipBounds", &MarkerShip::m_ShipBounds).Inject("m_Spaceship", &MarkerShip::m_Spaceship);
}

// Starting at -0.5 makes the interval test pass at game time 0, since 0 - (-0.5) is not less than
// 0.5.
void MarkerShip::Awake()
{
    // The first choice is made in the first frame.
    LastTimeCheckedEnemy = -c_TimeToCheckEnemy;
    // IsInsideOutline indexes the list by the Bound values, so exactly four entries are required,
    // none of them null.
    m_HasBounds =
        m_ShipBounds.size() == BOUND_COUNT &&
        std::none_of(m_ShipBounds.begin(), m_ShipBounds.end(), [](const Handle<SceneNode>& n) { return !n; });
    if (!m_HasBounds)
        Log::Error("Component MarkerShip on '{}' needs m_ShipBounds, four points of the ship's outline "
                   "(greatest z, least x, greatest x, least z).",
                   Object().Name());
    MarkerBase::Awake();
}

void MarkerShip::Update()
{
    // Choosing before the base update lets a new target be placed in the same frame.
    Track();
    MarkerBase::Update();
}

bool MarkerShip::IsInsideOutline(const glm::vec3& p) const
{
    const SceneNode* leastZ = m_ShipBounds[LEAST_Z].Get();
    const SceneNode* greatestZ = m_ShipBounds[GREATEST_Z].Get();
    const SceneNode* leastX = m_ShipBounds[LEAST_X].Get();
    const SceneNode* greatestX = m_ShipBounds[GREATEST_X].Get();
    if (!leastZ || !greatestZ || !leastX || !greatestX) // the outline is gone with the ship
        return false;
    // Each point supplies one coordinate only, and height is ignored. A position exactly on an
    // edge counts as inside.
    return p.z >= leastZ->Position().z && p.z <= greatestZ->Position().z && p.x >= leastX->Position().x &&
           p.x <= greatestX->Position().x;
}

void MarkerShip::Track()
{
    // The time is stamped only after a choice, so the early returns below do not use up the
    // interval: an astronaut who stays inside longer than 0.5 s gets a new choice in the first
    // frame outside.
    if (!m_HasBounds || !GetPlayer() || GameTime() - LastTimeCheckedEnemy < c_TimeToCheckEnemy)
        return;
    if (m_Spaceship && m_Spaceship->m_PlayerIsHere())
        return;
    if (IsInsideOutline(GetPlayer()->Node().Position()))
        return;
    TrackClosestPoint();
    LastTimeCheckedEnemy = GameTime();
}

void MarkerShip::TrackClosestPoint()
{
    const Player* player = GetPlayer();
    if (!player)
        return;
    const glm::vec3 astronaut = player->Node().Position();
    // The first of the nearest: of two points at the same distance the earlier one wins. A point that
    // is gone is passed over.
    SceneNode* closest = nullptr;
    float nearest = 0.0f;
    // Strict less-than keeps the earlier point on a tie: distances of 12, 8, 8 and 20 choose index
    // 1.
    for (SceneNode* point : Targets(m_ShipBounds))
        if (point && (!closest || glm::distance(astronaut, point->Position()) < nearest))
        {
            closest = point;
            nearest = glm::distance(astronaut, point->Position());
        }
    // With no point left the current tracking stays as it is.
    if (!closest)
        return;
    if (IsOnScreen(closest->Position()))
        StopTracking();
    else
        StartTracking(closest);
}
