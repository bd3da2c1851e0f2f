#pragma once
// The bot's map of where the astronaut can stand: a grid over the ground plane with every cell blocked
// that a solid collider (grown by the astronaut's radius) covers, and A* over it. A grid is enough here:
// the level is a few dozen static walls, rocks and consoles on about 80 x 90 units, and what changes
// (door locks, the cargo seal) changes by a collider being switched on or off, so the bot rebuilds the
// grid when the set of solid colliders in the world changes, or one of them moves (the parked shuttle).

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <vector>

class Collider;
class Scene;
class SceneObject;

// A solid footprint on the ground, in world (x, z).
struct NavObstacle
{
    enum class Kind
    {
        Circle,
        Box
    } Shape = Kind::Circle;
    glm::vec2 Center{0.0f}; // Circle
    float Radius = 0.0f;    // Circle
    glm::vec2 Corner{0.0f}; // Box: one corner and the two edges from it
    glm::vec2 EdgeU{0.0f};
    glm::vec2 EdgeV{0.0f};

    float Distance(glm::vec2 p) const;
};

class NavGrid
{
  public:
    static constexpr float CELL = 0.25f;

    // The solid colliders held by the physics world now, except those on or under the ignored objects
    // (the astronaut; the shuttle, for the shuttle's own map).
    static std::vector<NavObstacle> SolidObstacles(const Scene& scene,
                                                   const std::vector<const SceneObject*>& ignore);
    // A collider's footprint on the ground, in world (x, z).
    static NavObstacle FootprintOf(const Collider& collider);
    // A fingerprint of which solid colliders are in the world and where (to a cell), to tell when to
    // rebuild.
    static uint64_t SolidSignature(const Scene& scene, const std::vector<const SceneObject*>& ignore);

    NavGrid() = default;
    NavGrid(const std::vector<NavObstacle>& obstacles, float clearance, glm::vec2 min, glm::vec2 max);

    bool IsFree(glm::vec2 p) const;
    // The free cell centre nearest to p (p itself when free); empty when no cell is free.
    std::optional<glm::vec2> NearestFree(glm::vec2 p) const;
    // The free cell centre nearest to goal among those reachable from start (start moved to the nearest
    // free cell); empty when start has no free cell. Where to park when the goal itself is shut in.
    std::optional<glm::vec2> NearestReachable(glm::vec2 start, glm::vec2 goal) const;
    // Waypoints from start to goal (both moved to the nearest free cell), smoothed so that each leg is
    // a straight free line; empty when the goal cannot be reached.
    std::vector<glm::vec2> FindPath(glm::vec2 start, glm::vec2 goal) const;
    // The length of such a path, or a negative number when there is none.
    static float Length(glm::vec2 start, const std::vector<glm::vec2>& path);
    bool LineIsFree(glm::vec2 a, glm::vec2 b) const;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

  private:
    int Index(int x, int y) const { return y * m_Width + x; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    bool FreeCell(int x, int y) const { return Inside(x, y) && !m_Blocked[Index(x, y)]; }
    glm::ivec2 CellOf(glm::vec2 p) const;
    glm::vec2 CentreOf(glm::ivec2 c) const;
    std::vector<glm::ivec2> AStar(glm::ivec2 from, glm::ivec2 to) const;
    std::vector<glm::vec2> Smooth(glm::vec2 start, const std::vector<glm::ivec2>& cells) const;

    glm::vec2 m_Min{0.0f};
    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint8_t> m_Blocked;
};
