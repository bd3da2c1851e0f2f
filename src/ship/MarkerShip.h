#pragma once
// Points the way back to the ship: at most every 0.5 s of game time it tracks the nearest of four
// points on the ship's outline (ties go to the earlier point), or stops tracking when that point is on
// screen. No new choice is made while the astronaut is aboard or inside the outline's rectangle; the
// marker then keeps following the last point.

#include "platform/core/Handle.h"
#include "ship/MarkerBase.h"

#include <vector>

template <class T> class Fields;
class Spaceship;

class MarkerShip : public MarkerBase
{
  public:
    static constexpr float c_TimeToCheckEnemy = 0.5f;
    // The outline points by index.
    enum Bound
    {
        GREATEST_Z = 0,
        LEAST_X = 1,
        GREATEST_X = 2,
        LEAST_Z = 3,
        BOUND_COUNT = 4
    };

    static void Describe(Fields<MarkerShip>& f);
    void Awake() override;
    void Update() override;

  private:
    void Track();
    void TrackClosestPoint();
    bool IsInsideOutline(const glm::vec3& p) const;

    std::vector<Handle<SceneNode>> m_ShipBounds;
    Handle<Spaceship> m_Spaceship;
    double LastTimeCheckedEnemy = 0.0; // game time of the last choice
    bool m_HasBounds = false;
};
