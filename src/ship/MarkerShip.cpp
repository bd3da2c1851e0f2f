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

void MarkerShip::Awake()
{
    // The first choice is made in the first frame.
    LastTimeCheckedEnemy = -c_TimeToCheckEnemy;
    m_HasBounds = m_ShipBounds.size() == BOUND_COUNT &&
                  std::none_of(m_ShipBounds.begin(), m_ShipBounds.end(), [](SceneNode* n) { return !n; });
    if (!m_HasBounds)
        Log::Error("Component MarkerShip on '{}' needs m_ShipBounds, four points of the ship's outline "
                   "(greatest z, least x, greatest x, least z).",
                   Object().Name());
    MarkerBase::Awake();
}

void MarkerShip::Update()
{
    Track();
    MarkerBase::Update();
}

bool MarkerShip::IsInsideOutline(const glm::vec3& p) const
{
    return p.z >= m_ShipBounds[LEAST_Z]->Position().z && p.z <= m_ShipBounds[GREATEST_Z]->Position().z &&
           p.x >= m_ShipBounds[LEAST_X]->Position().x && p.x <= m_ShipBounds[GREATEST_X]->Position().x;
}

void MarkerShip::Track()
{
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
    const glm::vec3 astronaut = GetPlayer()->Node().Position();
    // The first of the nearest: of two points at the same distance the earlier one wins.
    SceneNode* closest = *std::min_element(
        m_ShipBounds.begin(), m_ShipBounds.end(),
        [&](SceneNode* a, SceneNode* b)
        { return glm::distance(astronaut, a->Position()) < glm::distance(astronaut, b->Position()); });
    if (IsOnScreen(closest->Position()))
        StopTracking();
    else
        StartTracking(closest);
}
