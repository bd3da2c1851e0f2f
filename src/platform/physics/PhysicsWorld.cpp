#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// A simulated body: a Rigidbody's.
struct BodyProxy
{
    Rigidbody* Owner = nullptr;
    b2Body* Body = nullptr;
    std::vector<ColliderProxy*> Colliders;
    glm::vec3 SyncedPosition{0.0f}; // the node's world pose as last synchronised, to spot moves by the game
    glm::quat SyncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    size_t Index = 0; // in its list
};

struct StaticNode;

// A shape's part of a circle or box placed in some frame: its centre, and for a box the half sizes and turn.
struct ShapePart
{
    bool Circle = true;
    b2Vec2 Centre{0.0f, 0.0f};
    float Radius = 0.0f;
    float HalfX = 0.0f, HalfY = 0.0f, Angle = 0.0f;
};

// A circle or a box placed in the world (simulation units), ready for the closed-form tests.
struct PlacedPart
{
    bool Circle = true;
    b2Vec2 Centre{0.0f, 0.0f};
    float Radius = 0.0f;              // Circle
    float HalfX = 0.0f, HalfY = 0.0f; // Box
    b2Rot Rot{0.0f};                  // Box: its turn in the world
    const b2Shape* Shape = nullptr;   // Box: the same box for the general test, in its owner's frame
};

// Where a static trigger is found: in a cell range of the grid, in the short list of those added or
// moved across cells since the grid was last built, or (spanning many cells) in the trigger tree.
enum class TriggerPlace : uint8_t
{
    Loose,
    Grid,
    Tree
};

// Where a collider lives: on a body's simulated body; a solid one without a body as fixtures of the one
// shared static body; a trigger without a body among the static triggers (see TriggerPlace), where only
// colliders of bodies look for it (two of those could never report each other).
enum class ColliderHome : uint8_t
{
    Body,
    Solid,
    Trigger
};

struct ColliderProxy
{
    Collider* Owner = nullptr;
    BodyProxy* Body = nullptr; // ColliderHome::Body only
    ColliderHome Home = ColliderHome::Body;
    std::vector<b2Fixture*> Fixtures; // Body and Solid
    std::vector<uint64_t> Pairs;      // keys of the overlaps the simulation found it part of
    // Body: its parts in body space, one per fixture. Trigger: its parts in its node's frame.
    std::vector<ShapePart> Shapes;
    // Body: the static triggers it overlaps (small, unsorted).
    std::vector<ColliderProxy*> Touching;
    // Without a body: the node's pose as last synchronised, and the shapes in the node's frame.
    StaticNode* Watch = nullptr;
    glm::vec3 SyncedPosition{0.0f};
    glm::quat SyncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    b2Transform Pose;
    // ---- Trigger only ----
    std::vector<b2PolygonShape> Boxes; // its boxes in its node's frame, for the general test
    std::vector<PlacedPart> Placed;    // its parts in the world
    b2AABB Box;                        // around Placed
    bool OneCircle = false;            // Placed is a single circle: this one
    bool CentredCircle = false;        // that circle is about the node's origin: turning it changes nothing
    b2Vec2 CircleCentre{0.0f, 0.0f};
    float CircleRadius = 0.0f;
    uint8_t Mark = 0;       // scratch while one collider's overlaps are found
    uint32_t TouchedBy = 0; // colliders of bodies overlapping it
    TriggerPlace Place = TriggerPlace::Loose;
    uint32_t Stamp = 0;              // the last grid query that met it (it may sit in several cells)
    uint32_t Slot = 0;               // in the world's list of static triggers
    uint32_t LooseSlot = 0;          // in the loose list
    int32_t Cells[4] = {0, 0, 0, 0}; // its grid cells: x0, y0, x1, y1
    int32_t TreeId = -1;
};

// The colliders without a body on one scene node, told by the node when it moves.
struct StaticNode final : PoseObserver
{
    SceneNode* Node = nullptr;
    std::vector<ColliderProxy*> Colliders;
    std::vector<StaticNode*>* Moved = nullptr; // the world's list of nodes to synchronise
    void OnPoseChanged(SceneNode&) override { Moved->push_back(this); }
};

namespace
{
uint64_t PairKey(uint32_t a, uint32_t b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

float Yaw(const glm::quat& q)
{
    glm::vec3 f = q * Math::FORWARD;
    return std::atan2(f.x, f.z);
}

// Our yaw turns +z towards +x; the simulation's angle turns its +x towards +y: opposite senses.
float SimAngle(const glm::quat& q)
{
    return -Yaw(q);
}

ColliderProxy* ProxyOf(b2Fixture* f)
{
    return reinterpret_cast<ColliderProxy*>(f->GetUserData().pointer);
}

void EraseKey(std::vector<uint64_t>& keys, uint64_t key)
{
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it != keys.end())
    {
        *it = keys.back();
        keys.pop_back();
    }
}

struct PendingReport
{
    Collider* A; // for a static trigger's report, the body's collider
    Collider* B;
    uint32_t SerialA;
    uint32_t SerialB;
    bool Enter;
    bool Static;  // B is a static trigger (the pair is kept in the Touching lists)
    uint64_t Key; // the pair in scene order: the order of delivery
};

struct PairState
{
    ColliderProxy* A = nullptr;
    ColliderProxy* B = nullptr;
    int Contacts = 0;    // a capsule is several shapes: the pair overlaps while any of them touch
    bool Remade = false; // its static solid was re-made this step: ends unless the simulation finds it again
};

// The simulation's overlap test keeps a margin of 10 epsilon beyond touching, and rounds a box's
// corners by its polygon skin; the closed forms below keep both, so they agree with it.
constexpr float TOUCH = 10.0f * b2_epsilon;
constexpr float BOX_MARGIN = TOUCH + 1e-5f; // boxes around parts: never narrower than the tests

PlacedPart PlacePart(const ShapePart& part, const b2Transform& pose, const b2Shape* shape)
{
    PlacedPart placed;
    placed.Circle = part.Circle;
    placed.Centre = b2Mul(pose, part.Centre);
    placed.Radius = part.Radius;
    placed.HalfX = part.HalfX;
    placed.HalfY = part.HalfY;
    if (!part.Circle)
        placed.Rot = b2Mul(pose.q, b2Rot(part.Angle));
    placed.Shape = shape;
    return placed;
}

b2AABB BoundsOf(const PlacedPart& part)
{
    b2Vec2 half(part.Radius, part.Radius);
    if (!part.Circle)
    {
        const float c = std::abs(part.Rot.c), s = std::abs(part.Rot.s);
        half.Set(c * part.HalfX + s * part.HalfY + b2_polygonRadius,
                 s * part.HalfX + c * part.HalfY + b2_polygonRadius);
    }
    half += b2Vec2(BOX_MARGIN, BOX_MARGIN);
    b2AABB box;
    box.lowerBound = part.Centre - half;
    box.upperBound = part.Centre + half;
    return box;
}

bool CirclesOverlap(const PlacedPart& a, const PlacedPart& b)
{
    const b2Vec2 d = a.Centre - b.Centre;
    const float reach = a.Radius + b.Radius + TOUCH;
    return d.x * d.x + d.y * d.y < reach * reach;
}

bool CircleOverlapsBox(const PlacedPart& circle, const PlacedPart& box)
{
    const b2Vec2 local = b2MulT(box.Rot, circle.Centre - box.Centre);
    const float dx = std::max(std::abs(local.x) - box.HalfX, 0.0f);
    const float dy = std::max(std::abs(local.y) - box.HalfY, 0.0f);
    const float reach = circle.Radius + b2_polygonRadius + TOUCH;
    return dx * dx + dy * dy < reach * reach;
}

// Closed forms where there is one; the simulation's general test (GJK) for two boxes.
bool PartsOverlap(const PlacedPart& a, const b2Transform& poseA, const PlacedPart& b,
                  const b2Transform& poseB)
{
    if (a.Circle)
        return b.Circle ? CirclesOverlap(a, b) : CircleOverlapsBox(a, b);
    if (b.Circle)
        return CircleOverlapsBox(b, a);
    return b2TestOverlap(a.Shape, 0, b.Shape, 0, poseA, poseB);
}

// A collider of a body as placed for this step's search: at most a capsule's three parts.
struct Mover
{
    static constexpr int MAX_PARTS = 3;
    PlacedPart Parts[MAX_PARTS];
    int Count = 0;
    b2AABB Box;
};

} // namespace

struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter
{
    explicit Impl(Scene& scene) : OwnerScene(scene), World(b2Vec2(0.0f, 0.0f))
    {
        World.SetAllowSleeping(false);   // sleeping bodies would get no trigger reports
        World.SetAutoClearForces(false); // velocities are set, forces never applied
        World.SetContactListener(this);
        World.SetContactFilter(this);
        b2BodyDef def;
        def.type = b2_staticBody;
        SharedStatic = World.CreateBody(&def);
    }

    Scene& OwnerScene;
    b2World World;
    b2Body* SharedStatic = nullptr; // carries every solid collider without a body, in world space
    float Scale = 1.0f;
    std::vector<BodyProxy*> Dynamics;
    size_t StaticCount = 0;
    std::unordered_map<const SceneNode*, std::unique_ptr<StaticNode>> StaticNodes;
    std::vector<StaticNode*> Moved;
    std::vector<StaticNode*> Syncing;
    b2DynamicTree Triggers;
    std::vector<ColliderProxy*> TreeOwners; // by tree proxy id
    size_t TreeTriggers = 0;                // static triggers in the tree
    size_t LayoutCount = 0;                 // static triggers when the grid's layout was chosen
    std::vector<uint64_t> RemadePairs;
    ColliderProxy* Remaking = nullptr;             // a static solid whose fixtures are being re-made
    std::unordered_map<uint64_t, PairState> Pairs; // found by the simulation
    std::unordered_set<uint64_t> Ignored;
    std::vector<PendingReport> Reports;
    std::vector<PendingReport> Delivering;

    // Static triggers. Most sit in a uniform grid, its cells sorted into one array; those added or
    // moved across cells since it was built are looked at one by one until there are enough of them to
    // build it again; the few spanning many cells stay in the tree.
    std::vector<ColliderProxy*> StaticTriggers;
    std::vector<ColliderProxy*> Loose;
    std::vector<ColliderProxy*> CellItems; // by cell, row by row; null where a trigger has left
    std::vector<uint32_t> CellStart;       // cell c holds CellItems[CellStart[c] .. CellStart[c + 1])
    b2Vec2 GridOrigin{0.0f, 0.0f};
    float InvCell = 0.0f;
    int32_t CellsX = 0, CellsY = 0;
    uint32_t QueryStamp = 0;
    size_t StaticPairs = 0;              // overlaps in the Touching lists (each counted once)
    uint64_t SilentEnds = 0;             // overlaps of static triggers ended by the game, ever
    std::vector<ColliderProxy*> Entered; // scratch
    static constexpr int32_t MAX_GRID_CELLS_PER_TRIGGER = 64;
    static constexpr size_t REBUILD_LOOKS = 16; // looks at loose triggers per trigger that pay for a build
    size_t LooseLooks = 0;                      // since the last build
    bool OneCellEach = false;                   // no trigger in the grid spans two cells

    // ---- simulation callbacks: only record ------------------------------------------------------

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        if (Ignored.empty())
            return true;
        return !Ignored.count(PairKey(ProxyOf(a)->Owner->Id(), ProxyOf(b)->Owner->Id()));
    }

    void BeginContact(b2Contact* contact) override
    {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor())
            return;
        ColliderProxy* a = ProxyOf(fa);
        ColliderProxy* b = ProxyOf(fb);
        if (a == b)
            return;
        uint64_t key = PairKey(a->Owner->Id(), b->Owner->Id());
        PairState& state = Pairs[key];
        if (state.Remade)
        {
            state.Remade = false; // still overlapping after its static solid was re-made: nothing to say
            ++state.Contacts;
            return;
        }
        if (state.Contacts++ > 0)
            return;
        state.A = a;
        state.B = b;
        a->Pairs.push_back(key);
        b->Pairs.push_back(key);
        Queue(*a->Owner, *b->Owner, true);
    }

    void EndContact(b2Contact* contact) override
    {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor())
            return;
        ColliderProxy* a = ProxyOf(fa);
        ColliderProxy* b = ProxyOf(fb);
        uint64_t key = PairKey(a->Owner->Id(), b->Owner->Id());
        auto it = Pairs.find(key);
        if (it == Pairs.end() || --it->second.Contacts > 0)
            return; // ended silently before, or another shape of the pair still touches
        if (Remaking == a || Remaking == b)
        {
            it->second.Remade = true; // decided after the step: the new fixtures may touch again
            RemadePairs.push_back(key);
            return;
        }
        Pairs.erase(it);
        EraseKey(a->Pairs, key);
        EraseKey(b->Pairs, key);
        Queue(*a->Owner, *b->Owner, false);
    }

    void Queue(Collider& a, Collider& b, bool enter, bool isStatic = false)
    {
        Reports.push_back(
            {&a, &b, a.m_AttachSerial, b.m_AttachSerial, enter, isStatic, PairKey(a.Id(), b.Id())});
    }

    // ---- overlaps ending silently ------------------------------------------------------------------

    void EndPairSilently(uint64_t key)
    {
        auto it = Pairs.find(key);
        if (it == Pairs.end())
            return;
        EraseKey(it->second.A->Pairs, key);
        EraseKey(it->second.B->Pairs, key);
        Pairs.erase(it);
    }

    void EndOverlapsSilently(ColliderProxy& proxy)
    {
        const std::vector<uint64_t> keys = proxy.Pairs;
        for (uint64_t key : keys)
            EndPairSilently(key);
        if (!proxy.Touching.empty())
        {
            for (ColliderProxy* trigger : proxy.Touching)
                --trigger->TouchedBy;
            StaticPairs -= proxy.Touching.size();
            proxy.Touching.clear();
            ++SilentEnds;
        }
        if (proxy.TouchedBy > 0) // a static trigger: the few colliders of bodies are looked through
        {
            for (BodyProxy* body : Dynamics)
                for (ColliderProxy* mover : body->Colliders)
                {
                    auto it = std::find(mover->Touching.begin(), mover->Touching.end(), &proxy);
                    if (it == mover->Touching.end())
                        continue;
                    *it = mover->Touching.back();
                    mover->Touching.pop_back();
                    --StaticPairs;
                }
            proxy.TouchedBy = 0;
            ++SilentEnds;
        }
    }

    // A body's collider and a static trigger, if they overlap now.
    void EndStaticPairSilently(ColliderProxy& a, ColliderProxy& b)
    {
        ColliderProxy* mover = a.Home == ColliderHome::Body ? &a : &b;
        ColliderProxy* trigger = mover == &a ? &b : &a;
        if (trigger->Home != ColliderHome::Trigger || mover->Home != ColliderHome::Body)
            return;
        auto it = std::find(mover->Touching.begin(), mover->Touching.end(), trigger);
        if (it == mover->Touching.end())
            return;
        *it = mover->Touching.back();
        mover->Touching.pop_back();
        --trigger->TouchedBy;
        --StaticPairs;
        ++SilentEnds;
    }

    static bool StaticPairExists(const Collider& mover, const Collider& trigger)
    {
        if (!mover.m_Proxy || !trigger.m_Proxy)
            return false;
        const auto& touching = mover.m_Proxy->Touching;
        return std::find(touching.begin(), touching.end(), trigger.m_Proxy) != touching.end();
    }

    // ---- poses ---------------------------------------------------------------------------------------

    b2Vec2 ToSim(const glm::vec3& world) const { return b2Vec2(world.x / Scale, world.z / Scale); }

    BodyProxy* MakeBody(b2BodyType type, const SceneNode& node)
    {
        auto* proxy = new BodyProxy();
        b2BodyDef def;
        def.type = type;
        def.position = ToSim(node.Position());
        def.angle = SimAngle(node.Rotation());
        def.allowSleep = false;
        proxy->Body = World.CreateBody(&def);
        proxy->SyncedPosition = node.Position();
        proxy->SyncedRotation = node.Rotation();
        return proxy;
    }

    static void AddTo(std::vector<BodyProxy*>& list, BodyProxy* proxy)
    {
        proxy->Index = list.size();
        list.push_back(proxy);
    }

    static void RemoveFrom(std::vector<BodyProxy*>& list, BodyProxy* proxy)
    {
        list[proxy->Index] = list.back();
        list[proxy->Index]->Index = proxy->Index;
        list.pop_back();
    }

    // ---- shapes --------------------------------------------------------------------------------------

    struct Placement
    {
        b2Vec2 Offset;   // the footprint's centre in body space
        float Angle;     // the collider's turn relative to the body
        glm::vec2 Scale; // the collider node's scale along its x and z
    };

    Placement Place(const Collider& collider, const ColliderFootprint& footprint,
                    const SceneNode& bodyNode) const
    {
        const SceneNode& node = collider.Node();
        glm::mat4 m = node.LocalToWorld();
        glm::vec3 centre = glm::vec3(m * glm::vec4(footprint.Center, 1.0f));
        float bodyYaw = Yaw(bodyNode.Rotation());
        glm::vec3 local = glm::angleAxis(-bodyYaw, Math::UP) * (centre - bodyNode.Position());
        Placement p;
        p.Offset = b2Vec2(local.x / Scale, local.z / Scale);
        p.Angle = -(Yaw(node.Rotation()) - bodyYaw);
        p.Scale = glm::vec2(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
        return p;
    }

    // The collider's footprint as circles and boxes in the frame of `bodyNode`.
    std::vector<ShapePart> Parts(const Collider& collider, const SceneNode& bodyNode) const
    {
        const ColliderFootprint fp = collider.Footprint();
        const Placement p = Place(collider, fp, bodyNode);
        const float s = 1.0f / Scale;
        auto circle = [](b2Vec2 centre, float radius)
        {
            ShapePart part;
            part.Centre = centre;
            part.Radius = std::max(radius, 1e-4f);
            return part;
        };
        auto box = [](b2Vec2 centre, float hx, float hy, float angle)
        {
            ShapePart part;
            part.Circle = false;
            part.Centre = centre;
            part.HalfX = std::max(hx, 1e-3f);
            part.HalfY = std::max(hy, 1e-3f);
            part.Angle = angle;
            return part;
        };
        std::vector<ShapePart> parts;
        switch (fp.Shape)
        {
        case ColliderFootprint::Kind::Circle:
            parts.push_back(circle(p.Offset, fp.Radius * std::max(p.Scale.x, p.Scale.y) * s));
            break;
        case ColliderFootprint::Kind::Box:
            parts.push_back(
                box(p.Offset, fp.HalfExtents.x * p.Scale.x * s, fp.HalfExtents.y * p.Scale.y * s, p.Angle));
            break;
        case ColliderFootprint::Kind::Capsule:
        {
            float along = fp.HalfLength * (fp.AlongZ ? p.Scale.y : p.Scale.x) * s;
            float radius = fp.Radius * std::max(p.Scale.x, p.Scale.y) * s;
            // The axis in body space: local x (or z) turned by the collider's relative angle.
            float axisAngle = p.Angle + (fp.AlongZ ? b2_pi * 0.5f : 0.0f);
            b2Vec2 axis(std::cos(axisAngle) * along, std::sin(axisAngle) * along);
            parts.push_back(circle(p.Offset + axis, radius));
            parts.push_back(circle(p.Offset - axis, radius));
            if (along > 1e-4f)
                parts.push_back(box(p.Offset, along, radius, axisAngle));
            break;
        }
        }
        return parts;
    }

    static b2CircleShape CircleOf(const ShapePart& part)
    {
        b2CircleShape circle;
        circle.m_p = part.Centre;
        circle.m_radius = part.Radius;
        return circle;
    }

    static b2PolygonShape BoxOf(const ShapePart& part)
    {
        b2PolygonShape box;
        box.SetAsBox(part.HalfX, part.HalfY, part.Centre, part.Angle);
        return box;
    }

    void AddFixture(ColliderProxy& proxy, b2Body& body, const b2Shape& shape)
    {
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = proxy.Owner->IsTrigger();
        def.friction = 0.0f; // characters slide along walls
        def.density = 0.0f;  // masses come from the Rigidbody
        def.userData.pointer = reinterpret_cast<uintptr_t>(&proxy);
        proxy.Fixtures.push_back(body.CreateFixture(&def));
    }

    void AddFixtures(ColliderProxy& proxy, b2Body& body, const std::vector<ShapePart>& parts)
    {
        if (proxy.Home == ColliderHome::Body)
            proxy.Shapes = parts; // one per fixture, for the search of static triggers
        for (const ShapePart& part : parts)
        {
            if (part.Circle)
                AddFixture(proxy, body, CircleOf(part));
            else
                AddFixture(proxy, body, BoxOf(part));
        }
    }

    // A solid without a body: its parts placed in the world, on the shared static body.
    void BuildSolid(ColliderProxy& proxy)
    {
        std::vector<ShapePart> parts = Parts(*proxy.Owner, proxy.Owner->Node());
        const float turn = proxy.Pose.q.GetAngle();
        for (ShapePart& part : parts)
        {
            part.Centre = b2Mul(proxy.Pose, part.Centre);
            part.Angle += turn;
        }
        AddFixtures(proxy, *SharedStatic, parts);
    }

    void BuildTrigger(ColliderProxy& proxy)
    {
        proxy.Shapes = Parts(*proxy.Owner, proxy.Owner->Node());
        for (const ShapePart& part : proxy.Shapes)
            if (!part.Circle)
                proxy.Boxes.push_back(BoxOf(part));
        PlaceTrigger(proxy);
        proxy.Slot = static_cast<uint32_t>(StaticTriggers.size());
        StaticTriggers.push_back(&proxy);
        MakeLoose(proxy);
    }

    // Its parts in the world at its pose, and the box around them.
    static void PlaceTrigger(ColliderProxy& proxy)
    {
        if (proxy.OneCircle) // kept short: it runs for every moving trigger in every step
        {
            PlacedPart& circle = proxy.Placed[0];
            circle.Centre = b2Mul(proxy.Pose, proxy.Shapes[0].Centre);
            proxy.CircleCentre = circle.Centre;
            proxy.Box = BoundsOf(circle);
            return;
        }
        proxy.Placed.resize(proxy.Shapes.size());
        size_t box = 0;
        for (size_t i = 0; i < proxy.Shapes.size(); ++i)
        {
            const ShapePart& part = proxy.Shapes[i];
            proxy.Placed[i] = PlacePart(part, proxy.Pose, part.Circle ? nullptr : &proxy.Boxes[box++]);
        }
        proxy.OneCircle = proxy.Placed.size() == 1 && proxy.Placed[0].Circle;
        proxy.CentredCircle = proxy.OneCircle && proxy.Shapes[0].Centre == b2Vec2(0.0f, 0.0f);
        proxy.CircleCentre = proxy.Placed[0].Centre;
        proxy.CircleRadius = proxy.Placed[0].Radius;
        proxy.Box = BoundsOf(proxy.Placed[0]);
        for (size_t i = 1; i < proxy.Placed.size(); ++i)
            proxy.Box.Combine(BoundsOf(proxy.Placed[i]));
    }

    void DestroyFixtures(ColliderProxy& proxy, b2Body& body)
    {
        for (b2Fixture* f : proxy.Fixtures)
            body.DestroyFixture(f);
        proxy.Fixtures.clear();
    }

    void UpdateMass(BodyProxy& body)
    {
        if (!body.Owner)
            return;
        b2MassData mass;
        mass.mass = std::max(body.Owner->mass, 1e-4f);
        mass.center = b2Vec2(0.0f, 0.0f);
        mass.I = mass.mass * 0.5f;
        body.Body->SetMassData(&mass);
    }

    // ---- which body a collider rides on -------------------------------------------------------------

    static BodyProxy* FindBody(const Collider& collider)
    {
        for (const SceneNode* n = &collider.Node(); n; n = n->Parent())
            if (Rigidbody* rb = n->Object().GetComponent<Rigidbody>(); rb && rb->m_Proxy)
                return rb->m_Proxy;
        return nullptr;
    }

    static bool ShouldBeAttached(const Collider& c)
    {
        return c.Enabled() && c.Object().ActiveInHierarchy() && !c.Object().IsDestroyed();
    }

    // ---- synchronising bodies and nodes -------------------------------------------------------------

    // ---- colliders without a body -------------------------------------------------------------------

    void AttachStatic(ColliderProxy& proxy)
    {
        SceneNode& node = proxy.Owner->Node();
        proxy.Home = proxy.Owner->IsTrigger() ? ColliderHome::Trigger : ColliderHome::Solid;
        proxy.SyncedPosition = node.Position();
        proxy.SyncedRotation = node.Rotation();
        proxy.Pose.Set(ToSim(proxy.SyncedPosition), SimAngle(proxy.SyncedRotation));
        if (proxy.Home == ColliderHome::Trigger)
            BuildTrigger(proxy);
        else
            BuildSolid(proxy);
        std::unique_ptr<StaticNode>& watch = StaticNodes[&node];
        if (!watch)
        {
            watch = std::make_unique<StaticNode>();
            watch->Node = &node;
            watch->Moved = &Moved;
            node.SetPoseObserver(watch.get());
        }
        watch->Colliders.push_back(&proxy);
        proxy.Watch = watch.get();
        ++StaticCount;
    }

    void DetachStatic(ColliderProxy& proxy)
    {
        if (proxy.Home == ColliderHome::Trigger)
        {
            Unplace(proxy);
            StaticTriggers[proxy.Slot] = StaticTriggers.back();
            StaticTriggers[proxy.Slot]->Slot = proxy.Slot;
            StaticTriggers.pop_back();
        }
        else
            DestroyFixtures(proxy, *SharedStatic);
        StaticNode* watch = proxy.Watch;
        std::erase(watch->Colliders, &proxy);
        if (watch->Colliders.empty())
        {
            watch->Node->SetPoseObserver(nullptr);
            std::erase(Moved, watch);
            StaticNodes.erase(watch->Node);
        }
        --StaticCount;
    }

    // Only nodes that told us they moved; a node at rest costs nothing.
    void SyncMovedStatics()
    {
        std::vector<StaticNode*>& moved = Syncing; // kept, with its room, from step to step
        moved.swap(Moved);
        for (StaticNode* watch : moved)
        {
            watch->Node->ClearPoseChanged();
            for (ColliderProxy* proxy : watch->Colliders)
                SyncStatic(*proxy);
        }
        moved.clear();
    }

    void SyncStatic(ColliderProxy& proxy)
    {
        if (proxy.CentredCircle) // the common moving trigger, kept short: only its position matters
        {
            const glm::vec3 p = proxy.Owner->Node().Position();
            if (p == proxy.SyncedPosition)
                return;
            proxy.SyncedPosition = p;
            const b2Vec2 was = proxy.Pose.p;
            proxy.Pose.p = ToSim(p);
            const b2Vec2 centre = proxy.Pose.p; // the pose applied to the origin
            proxy.Placed[0].Centre = centre;
            proxy.CircleCentre = centre;
            const float reach = proxy.CircleRadius + BOX_MARGIN;
            proxy.Box.lowerBound.Set(centre.x - reach, centre.y - reach);
            proxy.Box.upperBound.Set(centre.x + reach, centre.y + reach);
            Relocate(proxy, was);
            return;
        }
        const SceneNode& node = proxy.Owner->Node();
        const glm::vec3 p = node.Position();
        const glm::quat r = node.Rotation();
        if (p == proxy.SyncedPosition && r == proxy.SyncedRotation)
            return;
        const b2Vec2 was = proxy.Pose.p;
        proxy.Pose.p = ToSim(p);
        if (r != proxy.SyncedRotation)
            proxy.Pose.q.Set(SimAngle(r));
        proxy.SyncedPosition = p;
        proxy.SyncedRotation = r;
        if (proxy.Home == ColliderHome::Trigger)
        {
            PlaceTrigger(proxy);
            Relocate(proxy, was);
            return;
        }
        // Its overlaps carry over if the new fixtures still touch (see EndContact).
        Remaking = &proxy;
        DestroyFixtures(proxy, *SharedStatic);
        Remaking = nullptr;
        BuildSolid(proxy);
    }

    // A static trigger placed anew (from `was`): where it is kept follows.
    void Relocate(ColliderProxy& proxy, b2Vec2 was)
    {
        if (proxy.Place == TriggerPlace::Tree)
            Triggers.MoveProxy(proxy.TreeId, proxy.Box, proxy.Pose.p - was);
        else if (proxy.Place == TriggerPlace::Grid)
        {
            int32_t cells[4];
            if (!CellsOf(proxy.Box, cells, false) || !std::equal(cells, cells + 4, proxy.Cells))
            {
                Unplace(proxy); // it crossed into other cells: looked at on its own until the next build
                MakeLoose(proxy);
            }
        }
    }

    // Pairs whose static solid was re-made and that the simulation did not find again have ended.
    void EndRemadePairs()
    {
        for (uint64_t key : std::exchange(RemadePairs, {}))
        {
            auto it = Pairs.find(key);
            if (it == Pairs.end() || !it->second.Remade)
                continue;
            ColliderProxy* a = it->second.A;
            ColliderProxy* b = it->second.B;
            EndPairSilently(key);
            Queue(*a->Owner, *b->Owner, false);
        }
    }

    // ---- static triggers: where they are kept -------------------------------------------------------

    void MakeLoose(ColliderProxy& proxy)
    {
        proxy.Place = TriggerPlace::Loose;
        proxy.LooseSlot = static_cast<uint32_t>(Loose.size());
        Loose.push_back(&proxy);
    }

    // Out of the grid, the loose list or the tree.
    void Unplace(ColliderProxy& proxy)
    {
        switch (proxy.Place)
        {
        case TriggerPlace::Loose:
            Loose[proxy.LooseSlot] = Loose.back();
            Loose[proxy.LooseSlot]->LooseSlot = proxy.LooseSlot;
            Loose.pop_back();
            break;
        case TriggerPlace::Grid:
            for (int32_t y = proxy.Cells[1]; y <= proxy.Cells[3]; ++y)
            {
                const size_t row = static_cast<size_t>(y) * CellsX;
                for (uint32_t i = CellStart[row + proxy.Cells[0]]; i < CellStart[row + proxy.Cells[2] + 1];
                     ++i)
                    if (CellItems[i] == &proxy)
                        CellItems[i] = nullptr; // a hole until the next build
            }
            break;
        case TriggerPlace::Tree:
            Triggers.DestroyProxy(proxy.TreeId);
            TreeOwners[proxy.TreeId] = nullptr;
            proxy.TreeId = -1;
            --TreeTriggers;
            break;
        }
        proxy.Place = TriggerPlace::Loose; // in no list until placed again
    }

    // The grid cells a box covers. Clamped to the grid, or false where it reaches outside.
    bool CellsOf(const b2AABB& box, int32_t cells[4], bool clamp) const
    {
        const float maxX = static_cast<float>(CellsX - 1), maxY = static_cast<float>(CellsY - 1);
        const float x0 = (box.lowerBound.x - GridOrigin.x) * InvCell;
        const float y0 = (box.lowerBound.y - GridOrigin.y) * InvCell;
        const float x1 = (box.upperBound.x - GridOrigin.x) * InvCell;
        const float y1 = (box.upperBound.y - GridOrigin.y) * InvCell;
        const bool inside = x0 >= 0.0f && y0 >= 0.0f && x1 < maxX + 1.0f && y1 < maxY + 1.0f;
        // Truncating what is clamped to zero or more is flooring it (and needs no library call).
        if (!inside && !clamp)
            return false;
        // (A position that is not a number lands in the first cell rather than anywhere.)
        auto cell = [](float v, float max)
        { return v >= 0.0f ? static_cast<int32_t>(v <= max ? v : max) : 0; };
        cells[0] = cell(x0, maxX);
        cells[1] = cell(y0, maxY);
        cells[2] = std::max(cells[0], cell(x1, maxX));
        cells[3] = std::max(cells[1], cell(y1, maxY));
        return inside;
    }

    // Looking at a loose trigger costs a few instructions, sorting one into the grid some dozens: the grid
    // is built again once the searches since the last build have looked at loose triggers about as
    // often as a build would cost. Triggers that stay put are sorted once; triggers that keep moving,
    // met by few bodies, are mostly looked at one by one.
    bool GridWantsBuilding() const
    {
        return Loose.size() > 8 && (CellsX == 0 || LooseLooks > REBUILD_LOOKS * StaticTriggers.size());
    }

    // Every static trigger into the grid, or into the tree if it would span too many cells. The layout
    // stays while the triggers still fit it, so moving triggers only cost a sort into cells.
    void BuildGrid()
    {
        const size_t n = StaticTriggers.size();
        const bool fits =
            CellsX > 0 && n <= LayoutCount + LayoutCount / 4 + 8 && n + n / 4 + 8 >= LayoutCount;
        if (!fits || !Bin(false))
        {
            Layout();
            Bin(true);
        }
    }

    // A cell twice the median trigger's size (larger where they are sparse), over their bounds.
    void Layout()
    {
        LayoutCount = StaticTriggers.size();
        CellsX = CellsY = 0;
        if (StaticTriggers.empty())
            return;
        auto finite = [](const b2AABB& box)
        { return std::isfinite(box.lowerBound.x + box.lowerBound.y + box.upperBound.x + box.upperBound.y); };
        b2AABB bounds;
        bounds.lowerBound.Set(0.0f, 0.0f);
        bounds.upperBound.Set(1.0f, 1.0f);
        bool first = true;
        std::vector<float> sizes;
        sizes.reserve(StaticTriggers.size());
        for (const ColliderProxy* t : StaticTriggers)
        {
            if (!finite(t->Box))
                continue;
            if (first)
                bounds = t->Box;
            else
                bounds.Combine(t->Box);
            first = false;
            const b2Vec2 extent = t->Box.upperBound - t->Box.lowerBound;
            sizes.push_back(std::max(extent.x, extent.y));
        }
        float cell = 1.0f;
        if (!sizes.empty())
        {
            auto middle = sizes.begin() + sizes.size() / 2;
            std::nth_element(sizes.begin(), middle, sizes.end());
            cell = std::max(2.0f * *middle, 1e-3f);
        }
        const b2Vec2 span = bounds.upperBound - bounds.lowerBound;
        const double most = 4.0 * static_cast<double>(StaticTriggers.size()) + 64.0;
        auto cellsAlong = [&](float length) { return std::floor(static_cast<double>(length) / cell) + 4.0; };
        const double wanted = cellsAlong(span.x) * cellsAlong(span.y);
        if (wanted > most)
            cell *= static_cast<float>(std::sqrt(wanted / most));
        while (cellsAlong(span.x) * cellsAlong(span.y) > most) // a long thin spread: coarser still
            cell *= 1.5f;
        // Room of a cell and a quarter on every side, for triggers that move a little. (Not a whole
        // number of cells: triggers laid out on a lattice of the cell's size would sit on cell edges.)
        GridOrigin = bounds.lowerBound - b2Vec2(1.25f * cell, 1.25f * cell);
        InvCell = 1.0f / cell;
        CellsX = static_cast<int32_t>(cellsAlong(span.x));
        CellsY = static_cast<int32_t>(cellsAlong(span.y));
    }

    // Sorts the triggers into the cells of the layout; false (and nothing changed) if one is outside it.
    bool Bin(bool evenOutside)
    {
        for (ColliderProxy* t : StaticTriggers)
            if (!CellsOf(t->Box, t->Cells, evenOutside) && !evenOutside)
                return false;
        Loose.clear();
        LooseLooks = 0;
        CellStart.assign(static_cast<size_t>(CellsX) * CellsY + 1, 0);
        // Count, sum, then fill each cell from its end.
        for (ColliderProxy* t : StaticTriggers)
        {
            const int32_t* c = t->Cells;
            const bool huge = (c[2] - c[0] + 1) * (c[3] - c[1] + 1) > MAX_GRID_CELLS_PER_TRIGGER;
            if (huge)
            {
                if (t->Place != TriggerPlace::Tree)
                {
                    t->Place = TriggerPlace::Tree;
                    ++TreeTriggers;
                    t->TreeId = Triggers.CreateProxy(t->Box, nullptr);
                    if (TreeOwners.size() <= static_cast<size_t>(t->TreeId))
                        TreeOwners.resize(t->TreeId + 1, nullptr);
                    TreeOwners[t->TreeId] = t;
                }
                continue;
            }
            if (t->Place == TriggerPlace::Tree)
                Unplace(*t);
            t->Place = TriggerPlace::Grid;
            const size_t first = static_cast<size_t>(c[1]) * CellsX + c[0];
            if (c[0] == c[2] && c[1] == c[3])
            {
                ++CellStart[first]; // one cell, the common case
                continue;
            }
            for (int32_t y = c[1]; y <= c[3]; ++y)
                for (int32_t x = c[0]; x <= c[2]; ++x)
                    ++CellStart[static_cast<size_t>(y) * CellsX + x];
        }
        uint32_t sum = 0, inGrid = 0;
        for (const ColliderProxy* t : StaticTriggers)
            inGrid += t->Place == TriggerPlace::Grid;
        for (uint32_t& start : CellStart)
            start = sum += start;
        OneCellEach = sum == inGrid;
        CellItems.resize(sum);
        for (ColliderProxy* t : StaticTriggers)
        {
            if (t->Place != TriggerPlace::Grid)
                continue;
            const int32_t* c = t->Cells;
            if (c[0] == c[2] && c[1] == c[3])
            {
                CellItems[--CellStart[static_cast<size_t>(c[1]) * CellsX + c[0]]] = t;
                continue;
            }
            for (int32_t y = c[1]; y <= c[3]; ++y)
                for (int32_t x = c[0]; x <= c[2]; ++x)
                    CellItems[--CellStart[static_cast<size_t>(y) * CellsX + x]] = t;
        }
        return true;
    }

    // ---- what the colliders of bodies overlap among the static triggers -----------------------------

    struct TreeQuery
    {
        Impl& World;
        const Mover& Moving;
        ColliderProxy& Proxy;
        const b2Transform& Pose;

        bool QueryCallback(int32_t id)
        {
            if (ColliderProxy* trigger = World.TreeOwners[id])
                World.Meet(Proxy, Moving, Pose, *trigger);
            return true;
        }
    };

    static bool Overlaps(const Mover& mover, const b2Transform& pose, const ColliderProxy& trigger)
    {
        for (int i = 0; i < mover.Count; ++i)
            for (const PlacedPart& part : trigger.Placed)
                if (PartsOverlap(mover.Parts[i], pose, part, trigger.Pose))
                    return true;
        return false;
    }

    void Meet(ColliderProxy& proxy, const Mover& mover, const b2Transform& pose, ColliderProxy& trigger)
    {
        if (Overlaps(mover, pose, trigger))
            Met(proxy, trigger);
    }

    // Marks what it overlaps now: still overlapping (2), or new (listed in Entered).
    void Met(ColliderProxy& proxy, ColliderProxy& trigger)
    {
        if (!Ignored.empty() && Ignored.count(PairKey(proxy.Owner->Id(), trigger.Owner->Id())))
            return;
        if (trigger.Mark == 1)
            trigger.Mark = 2;
        else if (trigger.Mark == 0)
            Entered.push_back(&trigger);
    }

    // A circle's walk over one run of cells: circle triggers tested right here, the rest in general.
    template <bool Dedupe>
    void WalkCircle(ColliderProxy* const* it, ColliderProxy* const* end, const b2Vec2 centre,
                    const float radius, const uint32_t stamp, ColliderProxy& proxy, const Mover& mover,
                    const b2Transform& pose)
    {
        for (; it != end; ++it)
        {
            ColliderProxy* t = *it;
            if (!t)
                continue;
            if constexpr (Dedupe)
            {
                if (t->Stamp == stamp)
                    continue;
                t->Stamp = stamp;
            }
            if (!t->OneCircle)
            {
                Meet(proxy, mover, pose, *t);
                continue;
            }
            const float dx = centre.x - t->CircleCentre.x, dy = centre.y - t->CircleCentre.y;
            const float reach = radius + t->CircleRadius;
            if (dx * dx + dy * dy < reach * reach)
                Met(proxy, *t);
        }
    }

    static bool Touches(const b2AABB& a, const b2AABB& b)
    {
        return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x &&
               a.lowerBound.y <= b.upperBound.y && b.lowerBound.y <= a.upperBound.y;
    }

    // Where the simulation would test its sensor contacts: at the poses the step starts from. Each
    // collider of a body compares what it overlaps now with what it overlapped after the last step.
    void FindTriggerOverlaps()
    {
        if (StaticTriggers.empty() && StaticPairs == 0)
            return;
        if (GridWantsBuilding())
            BuildGrid();
        for (BodyProxy* body : Dynamics)
        {
            const b2Transform& pose = body->Body->GetTransform();
            for (ColliderProxy* proxy : body->Colliders)
                if (!proxy->Fixtures.empty())
                    FindFor(*proxy, pose);
        }
    }

    void FindFor(ColliderProxy& proxy, const b2Transform& pose)
    {
        Mover mover;
        for (size_t i = 0; i < proxy.Shapes.size() && mover.Count < Mover::MAX_PARTS; ++i)
        {
            const b2Shape* shape = proxy.Fixtures[i]->GetShape();
            PlacedPart& part = mover.Parts[mover.Count++];
            part = PlacePart(proxy.Shapes[i], pose, shape);
            const b2AABB box = BoundsOf(part);
            if (i == 0)
                mover.Box = box;
            else
                mover.Box.Combine(box);
        }
        for (ColliderProxy* t : proxy.Touching)
            t->Mark = 1;
        Entered.clear();
        if (CellsX > 0)
        {
            int32_t c[4];
            CellsOf(mover.Box, c, true);
            const uint32_t stamp = ++QueryStamp;
            // A circle against circles, the common case, is tested right here.
            const bool circle = mover.Count == 1 && mover.Parts[0].Circle;
            const b2Vec2 centre = mover.Parts[0].Centre;
            const float radius = mover.Parts[0].Radius + TOUCH;
            ColliderProxy* const* items = CellItems.data(); // in locals: the loop's stores cannot move them
            const uint32_t* starts = CellStart.data();
            const size_t width = static_cast<size_t>(CellsX);
            const bool dedupe = !OneCellEach;
            for (int32_t y = c[1]; y <= c[3]; ++y)
            {
                const int32_t x0 = c[0], x1 = c[2];
                const size_t row = static_cast<size_t>(y) * width;
                // The cells of a row are one run of the array.
                ColliderProxy* const* begin = items + starts[row + x0];
                ColliderProxy* const* end = items + starts[row + x1 + 1];
                if (circle)
                {
                    if (dedupe)
                        WalkCircle<true>(begin, end, centre, radius, stamp, proxy, mover, pose);
                    else
                        WalkCircle<false>(begin, end, centre, radius, stamp, proxy, mover, pose);
                    continue;
                }
                for (ColliderProxy* const* it = begin; it != end; ++it)
                {
                    ColliderProxy* t = *it;
                    if (!t)
                        continue;
                    if (dedupe)
                    {
                        if (t->Stamp == stamp)
                            continue;
                        t->Stamp = stamp;
                    }
                    if (circle && t->OneCircle)
                    {
                        const float dx = centre.x - t->CircleCentre.x, dy = centre.y - t->CircleCentre.y;
                        const float reach = radius + t->CircleRadius;
                        if (dx * dx + dy * dy < reach * reach)
                            Met(proxy, *t);
                    }
                    else
                        Meet(proxy, mover, pose, *t);
                }
            }
        }
        LooseLooks += Loose.size();
        for (ColliderProxy* t : Loose)
            if (Touches(t->Box, mover.Box))
                Meet(proxy, mover, pose, *t);
        if (TreeTriggers > 0)
        {
            TreeQuery query{*this, mover, proxy, pose};
            Triggers.Query(&query, mover.Box);
        }
        // Left: marked but not met again. The rest close up in place.
        auto& touching = proxy.Touching;
        ColliderProxy** kept = touching.data();
        for (ColliderProxy* t : touching)
        {
            const bool left = t->Mark == 1;
            t->Mark = 0;
            if (!left)
            {
                *kept++ = t;
                continue;
            }
            --t->TouchedBy;
            --StaticPairs;
            Queue(*proxy.Owner, *t->Owner, false, true);
        }
        touching.resize(static_cast<size_t>(kept - touching.data()));
        for (ColliderProxy* t : Entered)
        {
            touching.push_back(t);
            ++t->TouchedBy;
            ++StaticPairs;
            Queue(*proxy.Owner, *t->Owner, true, true);
        }
    }

    // No static solid and shapes on at most one body: the simulation could find no contact, and its step
    // would only move the bodies, at the cost of a full solve.
    bool NothingCanTouch() const
    {
        if (SharedStatic->GetFixtureList() || World.GetContactCount() > 0 || World.GetJointCount() > 0)
            return false;
        int withShapes = 0;
        for (const BodyProxy* body : Dynamics)
            if (body->Body->GetFixtureList() && ++withShapes > 1)
                return false;
        return true;
    }

    // Moves each body as the simulation's step moves a body that touches nothing, operation for
    // operation (so the results are the same to the bit): no forces, damping as a Pade step, the
    // simulation's travel and turn limits per step.
    void MoveAlone(float h)
    {
        for (BodyProxy* proxy : Dynamics)
        {
            b2Body& body = *proxy->Body;
            b2Vec2 c = body.GetWorldCenter();
            float a = body.GetAngle();
            b2Vec2 v = body.GetLinearVelocity();
            float w = body.GetAngularVelocity();
            v += b2Vec2(0.0f, 0.0f); // the (zero) forces, added as the simulation adds them
            w += 0.0f;
            v *= 1.0f / (1.0f + h * body.GetLinearDamping());
            w *= 1.0f / (1.0f + h * body.GetAngularDamping());
            const b2Vec2 translation = h * v;
            if (b2Dot(translation, translation) > b2_maxTranslationSquared)
                v *= b2_maxTranslation / translation.Length();
            const float rotation = h * w;
            if (rotation * rotation > b2_maxRotationSquared)
                w *= b2_maxRotation / b2Abs(rotation);
            c += h * v;
            a += h * w;
            body.SetTransform(c, a); // the centre of mass is the body's origin
            body.SetLinearVelocity(v);
            body.SetAngularVelocity(w);
        }
    }

    // Continuous collision only while a solid body moves far enough in one step to pass through a wall.
    bool NeedsContinuous(float dt) const
    {
        if (!SharedStatic->GetFixtureList())
            return false; // the simulation's continuous pass only guards against static shapes
        for (const BodyProxy* body : Dynamics)
        {
            const float travel = body->Body->GetLinearVelocity().Length() * dt;
            for (const b2Fixture* f = body->Body->GetFixtureList(); f; f = f->GetNext())
            {
                if (f->IsSensor())
                    continue;
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
                const b2Vec2 half = box.GetExtents();
                if (travel > std::min(half.x, half.y))
                    return true;
            }
        }
        return false;
    }

    void SyncDynamicBefore(BodyProxy& body, float dt)
    {
        Rigidbody& rb = *body.Owner;
        const SceneNode& node = rb.Node();
        glm::vec3 p = node.Position();
        glm::quat r = node.Rotation();
        const bool follow = rb.FollowsNode();
        // The node is the authority whenever the game has moved or turned it since the last step.
        if (follow || p != body.SyncedPosition || r != body.SyncedRotation)
            body.Body->SetTransform(ToSim(p), SimAngle(r));
        glm::vec3 v = rb.m_Velocity + rb.m_PendingChange;
        rb.m_PendingChange = glm::vec3(0.0f);
        if (HasAll(rb.constraints, RigidbodyConstraints::FreezePositionX) || follow)
            v.x = 0.0f;
        if (HasAll(rb.constraints, RigidbodyConstraints::FreezePositionZ) || follow)
            v.z = 0.0f;
        if (HasAll(rb.constraints, RigidbodyConstraints::FreezePositionY))
            v.y = 0.0f;
        else if (rb.useGravity)
            v.y -= Rigidbody::GRAVITY * dt;
        rb.m_Velocity = v;
        body.Body->SetLinearVelocity(b2Vec2(v.x / Scale, v.z / Scale));
        body.SyncedPosition = p;
        body.SyncedRotation = r;
    }

    void SyncDynamicAfter(BodyProxy& body, float dt)
    {
        Rigidbody& rb = *body.Owner;
        SceneNode& node = rb.Node();
        if (rb.FollowsNode())
            return;
        b2Vec2 sp = body.Body->GetPosition();
        b2Vec2 sv = body.Body->GetLinearVelocity();
        glm::vec3 p = body.SyncedPosition;
        glm::vec3 v = rb.m_Velocity;
        bool pinned = false;
        if (HasAll(rb.constraints, RigidbodyConstraints::FreezePositionX))
            pinned = true, sv.x = 0.0f;
        else
            p.x = sp.x * Scale, v.x = sv.x * Scale;
        if (HasAll(rb.constraints, RigidbodyConstraints::FreezePositionZ))
            pinned = true, sv.y = 0.0f;
        else
            p.z = sp.y * Scale, v.z = sv.y * Scale;
        if (pinned) // a collision may have pushed it along a frozen axis: put it back
            body.Body->SetTransform(ToSim(p), body.Body->GetAngle());
        v.y *= 1.0f / (1.0f + dt * rb.drag);
        p.y += v.y * dt;
        rb.m_Velocity = v;
        node.SetPosition(p);
        if (!HasAll(rb.constraints, RigidbodyConstraints::FreezeRotationY))
        {
            float turn = -(body.Body->GetAngle() - SimAngle(body.SyncedRotation));
            if (turn != 0.0f)
                node.SetRotation(glm::angleAxis(turn, Math::UP) * body.SyncedRotation);
        }
        body.SyncedPosition = node.Position();
        body.SyncedRotation = node.Rotation();
    }

    static bool StillCurrent(const PendingReport& r)
    {
        return r.A->m_AttachSerial == r.SerialA && r.B->m_AttachSerial == r.SerialB;
    }
};

// ---- the world ------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : m_Impl(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld()
{
    // Components still holding proxies (a world torn down before its scene) must not reach freed ones.
    for (BodyProxy* body : m_Impl->Dynamics)
    {
        for (ColliderProxy* c : body->Colliders)
        {
            c->Owner->m_Proxy = nullptr;
            delete c;
        }
        body->Owner->m_Proxy = nullptr;
        delete body;
    }
    for (auto& [node, watch] : m_Impl->StaticNodes)
    {
        watch->Node->SetPoseObserver(nullptr);
        for (ColliderProxy* c : watch->Colliders)
        {
            c->Owner->m_Proxy = nullptr;
            delete c;
        }
    }
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene)
{
    if (!scene.Physics())
        scene.SetPhysics(std::make_unique<PhysicsWorld>(scene));
    auto* world = dynamic_cast<PhysicsWorld*>(scene.Physics());
    if (!world)
        throw std::logic_error("the scene steps a physics world of another kind; rigid bodies and colliders "
                               "need a PhysicsWorld");
    return *world;
}

void PhysicsWorld::SetLengthScale(float scale)
{
    if (!m_Impl->Dynamics.empty() || m_Impl->StaticCount > 0)
        throw std::logic_error(
            "PhysicsWorld::SetLengthScale: the world already holds bodies; set the scale first");
    if (!(scale > 0.0f))
        throw std::invalid_argument("PhysicsWorld::SetLengthScale: the scale must be above zero");
    m_Impl->Scale = scale;
}

float PhysicsWorld::LengthScale() const
{
    return m_Impl->Scale;
}
size_t PhysicsWorld::OverlapCount() const
{
    return m_Impl->Pairs.size() + m_Impl->StaticPairs;
}
size_t PhysicsWorld::BodyCount() const
{
    return m_Impl->Dynamics.size() + m_Impl->StaticCount;
}

void PhysicsWorld::Attach(Collider& collider)
{
    Impl& w = *m_Impl;
    if (collider.m_Proxy || !Impl::ShouldBeAttached(collider))
        return;
    auto* proxy = new ColliderProxy();
    proxy->Owner = &collider;
    collider.m_Proxy = proxy;
    ++collider.m_AttachSerial;
    if (BodyProxy* body = Impl::FindBody(collider))
    {
        proxy->Body = body;
        body->Colliders.push_back(proxy);
        w.AddFixtures(*proxy, *body->Body, w.Parts(collider, body->Owner->Node()));
        w.UpdateMass(*body);
    }
    else
        w.AttachStatic(*proxy);
}

void PhysicsWorld::Detach(Collider& collider)
{
    Impl& w = *m_Impl;
    ColliderProxy* proxy = collider.m_Proxy;
    if (!proxy)
        return;
    w.EndOverlapsSilently(*proxy);
    if (BodyProxy* body = proxy->Body)
    {
        w.DestroyFixtures(*proxy, *body->Body);
        std::erase(body->Colliders, proxy);
        w.UpdateMass(*body);
    }
    else
        w.DetachStatic(*proxy);
    collider.m_Proxy = nullptr;
    ++collider.m_AttachSerial;
    delete proxy;
}

namespace
{
// Colliders at or below `object` that are in the world now (they may change body).
std::vector<Collider*> AttachedColliders(const SceneObject& object)
{
    std::vector<Collider*> found;
    for (Collider* c : object.GetComponentsInChildren<Collider>())
        if (c->IsAttached())
            found.push_back(c);
    return found;
}
} // namespace

void PhysicsWorld::Add(Rigidbody& rb)
{
    Impl& w = *m_Impl;
    if (rb.m_Proxy)
        return;
    std::vector<Collider*> moving = AttachedColliders(rb.Object());
    for (Collider* c : moving)
        Detach(*c);
    BodyProxy* body = w.MakeBody(b2_dynamicBody, rb.Node());
    body->Owner = &rb;
    rb.m_Proxy = body;
    body->Body->SetLinearDamping(rb.drag);
    body->Body->SetAngularDamping(rb.angularDrag);
    body->Body->SetFixedRotation(HasAll(rb.constraints, RigidbodyConstraints::FreezeRotationY));
    Impl::AddTo(w.Dynamics, body);
    w.UpdateMass(*body);
    for (Collider* c : moving)
        Attach(*c);
    for (Collider* c : rb.Object().GetComponentsInChildren<Collider>())
        Attach(*c); // those that woke before their body
}

void PhysicsWorld::Remove(Rigidbody& rb)
{
    Impl& w = *m_Impl;
    BodyProxy* body = rb.m_Proxy;
    if (!body)
        return;
    std::vector<Collider*> riders;
    for (ColliderProxy* c : body->Colliders)
        riders.push_back(c->Owner);
    for (Collider* c : riders)
        Detach(*c);
    w.World.DestroyBody(body->Body);
    Impl::RemoveFrom(w.Dynamics, body);
    rb.m_Proxy = nullptr;
    delete body;
    for (Collider* c : riders)
        Attach(*c); // still enabled on an active object: they stay, static or on a body further up
}

void PhysicsWorld::ConstraintsChanged(Rigidbody& rb)
{
    if (rb.m_Proxy)
        rb.m_Proxy->Body->SetFixedRotation(HasAll(rb.constraints, RigidbodyConstraints::FreezeRotationY));
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    Impl& w = *m_Impl;
    uint64_t key = PairKey(a.Id(), b.Id());
    if (ignore)
    {
        if (!w.Ignored.insert(key).second)
            return;
        w.EndPairSilently(key);
        if (a.m_Proxy && b.m_Proxy)
            w.EndStaticPairSilently(*a.m_Proxy, *b.m_Proxy);
    }
    else if (w.Ignored.erase(key) == 0)
        return;
    for (Collider* c : {&a, &b})
        if (c->m_Proxy)
            for (b2Fixture* f : c->m_Proxy->Fixtures)
                f->Refilter();
    if (ignore || !a.m_Proxy || !b.m_Proxy)
        return;
    // Pairs with static triggers are looked for afresh every step. Contacts the simulation kept through
    // the ignored spell do not begin again: count them here.
    if (a.m_Proxy->Home == ColliderHome::Trigger || b.m_Proxy->Home == ColliderHome::Trigger)
        return;
    b2Body* bodyOfA = a.m_Proxy->Body ? a.m_Proxy->Body->Body : w.SharedStatic;
    for (b2ContactEdge* e = bodyOfA->GetContactList(); e; e = e->next)
    {
        b2Contact* contact = e->contact;
        ColliderProxy* pa = ProxyOf(contact->GetFixtureA());
        ColliderProxy* pb = ProxyOf(contact->GetFixtureB());
        bool thisPair = (pa == a.m_Proxy && pb == b.m_Proxy) || (pa == b.m_Proxy && pb == a.m_Proxy);
        if (thisPair && contact->IsTouching())
            w.BeginContact(contact);
    }
}

bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const
{
    return m_Impl->Ignored.count(PairKey(a.Id(), b.Id())) > 0;
}

// ---- one step ---------------------------------------------------------------------------------------------

namespace
{
void DeliverTo(SceneObject& object, Collider& other, bool enter)
{
    const auto& components = object.Components();
    const size_t count = components.size(); // components added by a handler hear from the next report on
    for (size_t i = 0; i < count && i < components.size(); ++i)
    {
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled())
            continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}
} // namespace

void PhysicsWorld::Step(float dt)
{
    Impl& w = *m_Impl;
    w.SyncMovedStatics();
    for (BodyProxy* body : w.Dynamics)
        w.SyncDynamicBefore(*body, dt);
    w.FindTriggerOverlaps();
    if (w.NothingCanTouch())
        w.MoveAlone(dt);
    else
    {
        w.World.SetContinuousPhysics(w.NeedsContinuous(dt));
        w.World.Step(dt, 8, 3);
    }
    w.EndRemadePairs();
    for (BodyProxy* body : w.Dynamics)
        w.SyncDynamicAfter(*body, dt);

    std::vector<PendingReport>& reports = w.Delivering;
    reports.swap(w.Reports); // what handlers cause from here on is reported after the next step
    // In scene order of the pairs (a pair cannot both begin and end in one step), not the simulation's.
    // A step brings a handful: insertion sort, stable like the general one used for many.
    auto before = [](const PendingReport& a, const PendingReport& b) { return a.Key < b.Key; };
    if (reports.size() <= 32)
    {
        for (size_t i = 1; i < reports.size(); ++i)
            for (size_t j = i; j > 0 && before(reports[j], reports[j - 1]); --j)
                std::swap(reports[j], reports[j - 1]);
    }
    else
        std::stable_sort(reports.begin(), reports.end(), before);
    const uint64_t silentEnds = w.SilentEnds;
    for (const PendingReport& r : reports)
    {
        // A handler may have ended this pair (silently) since it was recorded.
        auto current = [&]
        {
            if (!Impl::StillCurrent(r))
                return false;
            if (!r.Enter)
                return true;
            if (r.Static)
                return w.SilentEnds == silentEnds || Impl::StaticPairExists(*r.A, *r.B);
            return w.Pairs.count(r.Key) > 0;
        };
        if (!current())
            continue;
        // The side made first (in scene order) hears first, so a run is reproducible.
        Collider* first = r.A->Id() < r.B->Id() ? r.A : r.B;
        Collider* second = first == r.A ? r.B : r.A;
        DeliverTo(first->Object(), *second, r.Enter);
        if (current())
            DeliverTo(second->Object(), *first, r.Enter);
    }
    reports.clear();
}

namespace Physics
{
void IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    PhysicsWorld::Of(a.GetScene()).IgnoreCollision(a, b, ignore);
}
bool GetIgnoreCollision(const Collider& a, const Collider& b)
{
    return PhysicsWorld::Of(a.GetScene()).IsIgnoringCollision(a, b);
}
} // namespace Physics
