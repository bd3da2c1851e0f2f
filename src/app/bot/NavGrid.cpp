/*
 * Turns solid colliders into circles and boxes on the ground plane, marks each grid cell whose
 * centre is closer to one than the clearance, and searches the cells left over. FindPath moves
 * both ends to free cells, runs AStar between them and thins the resulting chain with Smooth,
 * which tests its shortcuts with LineIsFree. These queries read only the origin, size and
 * m_Blocked set up by the constructor, so a change in the world needs a new grid; comparing
 * SolidSignature values tells when. Ground points are a vec2 whose y holds world z.
 */
#include "app/bot/NavGrid.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <queue>

namespace
{
glm::vec2 Ground(const glm::vec3& p)
{
    return {p.x, p.z};
}

// Null entries in the ignore list are skipped. An ignored object takes the colliders on the nodes
// below it out as well, not just its own.
bool IsSolidInWorld(const Collider& c, const std::vector<const SceneObject*>& ignore)
{
    if (!c.IsAttached() || c.IsTrigger())
        return false;
    return std::none_of(ignore.begin(), ignore.end(),
                        [&](const SceneObject* o)
                        { return o && (&c.Object() == o || c.Node().IsChildOf(o->Node())); });
}

template <class F>
void ForEachSolid(const Scene& scene, const std::vector<const SceneObject*>& ignore, F&& visit)
{
    for (const auto& object : scene.Objects())
        for (const auto& component : object->Components())
            if (const auto* c = dynamic_cast<const Collider*>(component.get());
                c && IsSolidInWorld(*c, ignore))
                visit(*c);
}

NavObstacle ToObstacle(const Collider& c)
{
    const ColliderFootprint f = c.Footprint();
    const SceneNode& node = c.Node();
    NavObstacle o;
    if (f.Shape == ColliderFootprint::Kind::Box)
    {
        // The corner and its two neighbours are transformed to world space before they are
        // flattened, so the edges carry the node's rotation and scale. HalfExtents.y runs along
        // local z: half extents (2, 1) at unit scale give edges 4 and 2 long.
        const glm::vec3 lo = f.Center - glm::vec3(f.HalfExtents.x, 0.0f, f.HalfExtents.y);
        const glm::vec2 corner = Ground(node.TransformPoint(lo));
        o.Shape = NavObstacle::Kind::Box;
        o.Corner = corner;
        o.EdgeU = Ground(node.TransformPoint(lo + glm::vec3(2.0f * f.HalfExtents.x, 0.0f, 0.0f))) - corner;
        o.EdgeV = Ground(node.TransformPoint(lo + glm::vec3(0.0f, 0.0f, 2.0f * f.HalfExtents.y))) - corner;
        return o;
    }
    // Circles and capsules: a circle that covers the whole footprint is safe for walking round.
    const glm::vec3 scale = node.LocalScale();
    o.Center = Ground(node.TransformPoint(f.Center));
    // The larger of the two ground scales is used so the circle covers the stretched side: radius
    // 0.5 and half length 1 at scale (2, 1, 1) give 1.5 * 2 = 3.
    o.Radius = (f.Radius + f.HalfLength) * std::max(std::abs(scale.x), std::abs(scale.z));
    return o;
}
} // namespace

NavObstacle NavGrid::FootprintOf(const Collider& collider)
{
    return ToObstacle(collider);
}

float NavObstacle::Distance(glm::vec2 p) const
{
    if (Shape == Kind::Circle)
        return std::max(0.0f, glm::length(p - Center) - Radius);
    const glm::vec2 d = p - Corner;
    // Projects p on each edge as a fraction of that edge and clamps it to the box; a point inside
    // a rectangle gets distance 0. With corner (0, 0), edges (4, 0) and (0, 2) and p (6, 1), s is
    // 1.5 clamped to 1 and t is 0.5, so the nearest point is (4, 1) and the distance 2. The 1e-8
    // floor avoids dividing by zero for an edge without length.
    const float s = std::clamp(glm::dot(d, EdgeU) / std::max(glm::dot(EdgeU, EdgeU), 1e-8f), 0.0f, 1.0f);
    const float t = std::clamp(glm::dot(d, EdgeV) / std::max(glm::dot(EdgeV, EdgeV), 1e-8f), 0.0f, 1.0f);
    return glm::length(p - (Corner + s * EdgeU + t * EdgeV));
}

std::vector<NavObstacle> NavGrid::SolidObstacles(const Scene& scene,
                                                 const std::vector<const SceneObject*>& ignore)
{
    std::vector<NavObstacle> obstacles;
    ForEachSolid(scene, ignore, [&](const Collider& c) { obstacles.push_back(ToObstacle(c)); });
    return obstacles;
}

uint64_t NavGrid::SolidSignature(const Scene& scene, const std::vector<const SceneObject*>& ignore)
{
    uint64_t hash = 14695981039346656037ull;
    // Multiplying after each xor makes the result depend on the order of the values, so it is
    // comparable only while ForEachSolid visits colliders in the same order.
    auto mix = [&](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    ForEachSolid(scene, ignore,
                 [&](const Collider& c)
                 {
                     mix(c.Id());
                     // Where it stands, to a cell: a body that moves (the shuttle, once ridden) blocks other
                     // cells.
                     const glm::vec2 p = Ground(c.Node().Position());
                     // Rounding to whole cells hides small jitter: x = 1.30 and x = 1.35 both give
                     // 5. The step through int64_t keeps negative cells well defined.
                     mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(p.x / CELL))));
                     mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(p.y / CELL))));
                 });
    return hash;
}

// Sizes round up, so the last cell may reach past max: a span of 1.1 gives 5 cells. An empty or
// reversed span still gets one cell. m_Blocked is sized from m_Width and m_Height, so it has to
// stay declared after them.
NavGrid::NavGrid(const std::vector<NavObstacle>& obstacles, float clearance, glm::vec2 min, glm::vec2 max)
    : m_Min(min), m_Width(std::max(1, static_cast<int>(std::ceil((max.x - min.x) / CELL)))),
      m_Height(std::max(1, static_cast<int>(std::ceil((max.y - min.y) / CELL)))),
      m_Blocked(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0)
{
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            const glm::vec2 p = CentreOf({x, y});
            // A centre exactly at the clearance stays free. One obstacle that is too close settles
            // the cell, hence the break.
            for (const NavObstacle& o : obstacles)
                if (o.Distance(p) < clearance)
                {
                    m_Blocked[Index(x, y)] = 1;
                    break;
                }
        }
}

glm::ivec2 NavGrid::CellOf(glm::vec2 p) const
{
    // floor, not a plain cast, which rounds towards zero: a point 0.1 before m_Min gives -0.4, and
    // a cast would place it in cell 0 instead of cell -1 outside the grid.
    return {static_cast<int>(std::floor((p.x - m_Min.x) / CELL)),
            static_cast<int>(std::floor((p.y - m_Min.y) / CELL))};
}

glm::vec2 NavGrid::CentreOf(glm::ivec2 c) const
{
    return m_Min + (glm::vec2(c) + 0.5f) * CELL;
}

bool NavGrid::IsFree(glm::vec2 p) const
{
    // FreeCell tests the bounds before it indexes, so a point outside the grid counts as blocked
    // and a default-constructed grid has no free point.
    const glm::ivec2 c = CellOf(p);
    return FreeCell(c.x, c.y);
}

std::optional<glm::vec2> NavGrid::NearestFree(glm::vec2 p) const
{
    if (IsFree(p))
        return p;
    const glm::ivec2 at = CellOf(p);
    // Rings of growing size; the nearest centre within the first ring that has one.
    const int limit = std::max(m_Width, m_Height);
    // From a cell inside the grid no other cell is more than limit - 1 rings away, so these rings
    // cover the whole grid.
    for (int r = 1; r < limit; ++r)
    {
        std::optional<glm::vec2> best;
        float bestDistance = std::numeric_limits<float>::max();
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
            {
                // Only the border of the square is examined; its inner cells belonged to smaller
                // rings.
                if (std::max(std::abs(dx), std::abs(dy)) != r || !FreeCell(at.x + dx, at.y + dy))
                    continue;
                const glm::vec2 c = CentreOf({at.x + dx, at.y + dy});
                if (const float d = glm::length(c - p); d < bestDistance)
                {
                    bestDistance = d;
                    best = c;
                }
            }
        if (best)
            return best;
    }
    return std::nullopt;
}

std::optional<glm::vec2> NavGrid::NearestReachable(glm::vec2 start, glm::vec2 goal) const
{
    const std::optional<glm::vec2> from = NearestFree(start);
    if (!from)
        return std::nullopt;
    // A flood over side neighbours reaches the same cells as A*'s steps, which never cut a corner.
    std::vector<uint8_t> seen(m_Blocked.size(), 0);
    std::deque<glm::ivec2> open{CellOf(*from)};
    // Cells are marked when queued, not when taken out, so each enters the queue at most once and
    // the flood ends.
    seen[Index(open.front().x, open.front().y)] = 1;
    glm::vec2 best = *from;
    float bestDistance = glm::length(*from - goal);
    while (!open.empty())
    {
        const glm::ivec2 c = open.front();
        open.pop_front();
        // The strict comparison keeps the first cell found when several are equally near,
        // beginning with the start point itself.
        if (const float d = glm::length(CentreOf(c) - goal); d < bestDistance)
        {
            bestDistance = d;
            best = CentreOf(c);
        }
        for (const glm::ivec2 step :
             {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)})
        {
            const glm::ivec2 n = c + step;
            if (FreeCell(n.x, n.y) && !seen[Index(n.x, n.y)])
            {
                seen[Index(n.x, n.y)] = 1;
                open.push_back(n);
            }
        }
    }
    // The goal's own point when its cell is the one reached.
    return IsFree(goal) && CellOf(goal) == CellOf(best) ? goal : best;
}

std::vector<glm::ivec2> NavGrid::AStar(glm::ivec2 from, glm::ivec2 to) const
{
    const size_t n = m_Blocked.size();
    std::vector<float> cost(n, std::numeric_limits<float>::max());
    std::vector<int> cameFrom(n, -1);
    using Entry = std::pair<float, int>;
    // std::greater puts the lowest estimated total on top; the default order would expand the
    // worst cell first.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    auto heuristic = [&](int x, int y)
    {
        // Length of the shortest route on an empty grid, diagonals first and then straight: 5
        // across and 2 up give 5 + 0.41 * 2, about 5.83. It has to match the step costs below,
        // since an estimate above the true cost could lose the shortest path.
        const float dx = std::abs(static_cast<float>(x - to.x)), dy = std::abs(static_cast<float>(y - to.y));
        return std::max(dx, dy) + 0.41421356f * std::min(dx, dy);
    };
    const int start = Index(from.x, from.y), goal = Index(to.x, to.y);
    cost[start] = 0.0f;
    open.push({heuristic(from.x, from.y), start});
    while (!open.empty())
    {
        const auto [priority, current] = open.top();
        open.pop();
        if (current == goal)
            break;
        const int cx = current % m_Width, cy = current / m_Width;
        // A cheaper route to a cell pushes a second entry and leaves the old one queued. Such an
        // outdated entry is known by its cost part being above the cell's current cost; the
        // tolerance absorbs float rounding from adding and subtracting the heuristic.
        if (priority - heuristic(cx, cy) > cost[current] + 1e-4f)
            continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int x = cx + dx, y = cy + dy;
                // No corner cutting: a diagonal step needs both side cells free.
                if ((dx == 0 && dy == 0) || !FreeCell(x, y) || !FreeCell(cx + dx, cy) ||
                    !FreeCell(cx, cy + dy))
                    continue;
                const float step = (dx != 0 && dy != 0) ? 1.41421356f : 1.0f;
                const int next = Index(x, y);
                if (cost[current] + step < cost[next])
                {
                    cost[next] = cost[current] + step;
                    cameFrom[next] = current;
                    open.push({cost[next] + heuristic(x, y), next});
                }
            }
    }
    // The goal has no predecessor if the search never reached it. The start has none either, so a
    // search from a cell to itself is let through.
    if (start != goal && cameFrom[goal] < 0)
        return {};
    std::vector<glm::ivec2> cells;
    // Walks back from the goal and is then reversed, so the result holds both end cells in walking
    // order.
    for (int at = goal; at >= 0; at = at == start ? -1 : cameFrom[at])
        cells.push_back({at % m_Width, at / m_Width});
    std::reverse(cells.begin(), cells.end());
    return cells;
}

bool NavGrid::LineIsFree(glm::vec2 a, glm::vec2 b) const
{
    const float length = glm::length(b - a);
    // Samples lie at most half a cell apart: a line of length 1 is cut into 8 steps and tested at
    // 9 points. The minimum of one step avoids 0 / 0 when both ends coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (CELL * 0.5f))));
    for (int i = 0; i <= steps; ++i)
        if (!IsFree(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps))))
            return false;
    return true;
}

std::vector<glm::vec2> NavGrid::Smooth(glm::vec2 start, const std::vector<glm::ivec2>& cells) const
{
    std::vector<glm::vec2> points;
    glm::vec2 from = start;
    size_t i = 0;
    while (i + 1 < cells.size())
    {
        // The farthest cell still in straight sight of the last waypoint.
        size_t far = i + 1;
        // Tries the far end first. If nothing beyond the next cell is in sight, far stays i + 1,
        // the neighbour AStar stepped to, so i grows each round and the loop ends. If cell 6 is
        // the farthest seen from cell 0, cells 1 to 5 are dropped.
        for (size_t j = cells.size() - 1; j > i + 1; --j)
            if (LineIsFree(from, CentreOf(cells[j])))
            {
                far = j;
                break;
            }
        from = CentreOf(cells[far]);
        points.push_back(from);
        i = far;
    }
    return points;
}

std::vector<glm::vec2> NavGrid::FindPath(glm::vec2 start, glm::vec2 goal) const
{
    const std::optional<glm::vec2> from = NearestFree(start);
    const std::optional<glm::vec2> to = NearestFree(goal);
    if (!from || !to)
        return {};
    const glm::ivec2 a = CellOf(*from), b = CellOf(*to);
    if (a == b)
        return {*to};
    const std::vector<glm::ivec2> cells = AStar(a, b);
    if (cells.empty())
        return {};
    std::vector<glm::vec2> path;
    // A start in a blocked cell first needs a leg out to the free point the search began from.
    if (*from != start)
        path.push_back(*from);
    const std::vector<glm::vec2> smooth = Smooth(*from, cells);
    path.insert(path.end(), smooth.begin(), smooth.end());
    // Smooth ends on the centre of the goal's cell; the exact goal replaces it. The path cannot be
    // empty here, because a and b differ and the chain therefore has at least two cells.
    path.back() = *to;
    return path;
}

float NavGrid::Length(glm::vec2 start, const std::vector<glm::vec2>& path)
{
    if (path.empty())
        return -1.0f;
    float length = 0.0f;
    for (const glm::vec2& p : path)
    {
        // start is a copy that moves along the path: from (0, 0) over (3, 0) to (3, 4) the sum is
        // 3 + 4 = 7.
        length += glm::length(p - start);
        start = p;
    }
    return length;
}
