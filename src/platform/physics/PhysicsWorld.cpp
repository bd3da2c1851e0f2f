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

// Where a collider lives: on a body's simulated body; a solid one without a body as fixtures of the one
// shared static body; a trigger without a body in the trigger tree, where only colliders of bodies look
// for it (two of those could never report each other).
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
    std::vector<uint64_t> Pairs;      // keys of the overlaps it is part of
    // Without a body: the node's pose as last synchronised, and the shapes in the node's frame.
    StaticNode* Watch = nullptr;
    glm::vec3 SyncedPosition{0.0f};
    glm::quat SyncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    b2Transform Pose;
    std::vector<b2CircleShape> Circles; // Trigger
    std::vector<b2PolygonShape> Boxes;  // Trigger
    int32_t TreeId = -1;                // Trigger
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
    Collider* A;
    Collider* B;
    uint32_t SerialA;
    uint32_t SerialB;
    bool Enter;
};

struct PairState
{
    ColliderProxy* A = nullptr;
    ColliderProxy* B = nullptr;
    int Contacts = 0;    // a capsule is several shapes: the pair overlaps while any of them touch
    bool InTree = false; // found by the trigger tree rather than by the simulation
    bool Remade = false; // its static solid was re-made this step: ends unless the simulation finds it again
    uint32_t SeenInStep = 0; // InTree: the last step that found it overlapping
};

// A shape's part of a circle or box placed in some frame: its centre, and for a box the half sizes and turn.
struct ShapePart
{
    bool Circle = true;
    b2Vec2 Centre{0.0f, 0.0f};
    float Radius = 0.0f;
    float HalfX = 0.0f, HalfY = 0.0f, Angle = 0.0f;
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
    b2DynamicTree Triggers;
    std::vector<ColliderProxy*> TreeOwners; // by tree proxy id
    uint32_t StepSerial = 0;
    std::vector<uint64_t> RemadePairs;
    ColliderProxy* Remaking = nullptr; // a static solid whose fixtures are being re-made
    std::unordered_map<uint64_t, PairState> Pairs;
    std::unordered_set<uint64_t> Ignored;
    std::vector<PendingReport> Reports;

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

    void Queue(Collider& a, Collider& b, bool enter)
    {
        Reports.push_back({&a, &b, a.m_AttachSerial, b.m_AttachSerial, enter});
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
        for (const ShapePart& part : Parts(*proxy.Owner, proxy.Owner->Node()))
        {
            if (part.Circle)
                proxy.Circles.push_back(CircleOf(part));
            else
                proxy.Boxes.push_back(BoxOf(part));
        }
        proxy.TreeId = Triggers.CreateProxy(TreeBox(proxy), nullptr);
        if (TreeOwners.size() <= static_cast<size_t>(proxy.TreeId))
            TreeOwners.resize(proxy.TreeId + 1, nullptr);
        TreeOwners[proxy.TreeId] = &proxy;
    }

    static b2AABB TreeBox(const ColliderProxy& proxy)
    {
        b2AABB box;
        bool first = true;
        auto add = [&](const b2Shape& shape)
        {
            b2AABB part;
            shape.ComputeAABB(&part, proxy.Pose, 0);
            if (first)
                box = part;
            else
                box.Combine(part);
            first = false;
        };
        for (const b2CircleShape& c : proxy.Circles)
            add(c);
        for (const b2PolygonShape& p : proxy.Boxes)
            add(p);
        return box;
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
            Triggers.DestroyProxy(proxy.TreeId);
            TreeOwners[proxy.TreeId] = nullptr;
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
        std::vector<StaticNode*> moved = std::move(Moved);
        Moved.clear();
        for (StaticNode* watch : moved)
        {
            watch->Node->ClearPoseChanged();
            for (ColliderProxy* proxy : watch->Colliders)
                SyncStatic(*proxy);
        }
    }

    void SyncStatic(ColliderProxy& proxy)
    {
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
            Triggers.MoveProxy(proxy.TreeId, TreeBox(proxy), proxy.Pose.p - was);
            return;
        }
        // Its overlaps carry over if the new fixtures still touch (see EndContact).
        Remaking = &proxy;
        DestroyFixtures(proxy, *SharedStatic);
        Remaking = nullptr;
        BuildSolid(proxy);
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

    // ---- the trigger tree: what the colliders of bodies overlap -------------------------------------

    struct TreeQuery
    {
        Impl& World;
        ColliderProxy& Mover;
        const b2Transform& Pose;

        bool QueryCallback(int32_t id)
        {
            if (ColliderProxy* trigger = World.TreeOwners[id])
                World.Meet(Mover, Pose, *trigger);
            return true;
        }
    };

    void Meet(ColliderProxy& mover, const b2Transform& pose, ColliderProxy& trigger)
    {
        const uint64_t key = PairKey(mover.Owner->Id(), trigger.Owner->Id());
        if (!Ignored.empty() && Ignored.count(key))
            return;
        if (!Overlap(mover, pose, trigger))
            return;
        auto [it, fresh] = Pairs.try_emplace(key);
        PairState& state = it->second;
        state.SeenInStep = StepSerial;
        if (!fresh)
            return;
        state.A = &mover;
        state.B = &trigger;
        state.InTree = true;
        state.Contacts = 1;
        mover.Pairs.push_back(key);
        trigger.Pairs.push_back(key);
        Queue(*mover.Owner, *trigger.Owner, true);
    }

    // The simulation's own test for a sensor contact, on every pair of shapes.
    static bool Overlap(const ColliderProxy& mover, const b2Transform& pose, const ColliderProxy& trigger)
    {
        for (const b2Fixture* f : mover.Fixtures)
        {
            const b2Shape* shape = f->GetShape();
            for (const b2CircleShape& c : trigger.Circles)
                if (b2TestOverlap(shape, 0, &c, 0, pose, trigger.Pose))
                    return true;
            for (const b2PolygonShape& p : trigger.Boxes)
                if (b2TestOverlap(shape, 0, &p, 0, pose, trigger.Pose))
                    return true;
        }
        return false;
    }

    // Where the simulation would test its sensor contacts: at the poses the step starts from.
    void FindTriggerOverlaps()
    {
        ++StepSerial;
        for (BodyProxy* body : Dynamics)
        {
            const b2Transform& pose = body->Body->GetTransform();
            for (ColliderProxy* mover : body->Colliders)
            {
                if (mover->Fixtures.empty())
                    continue;
                b2AABB box;
                for (size_t i = 0; i < mover->Fixtures.size(); ++i)
                {
                    b2AABB part;
                    mover->Fixtures[i]->GetShape()->ComputeAABB(&part, pose, 0);
                    if (i == 0)
                        box = part;
                    else
                        box.Combine(part);
                }
                TreeQuery query{*this, *mover, pose};
                Triggers.Query(&query, box);
                EndTreePairsNotSeen(*mover);
            }
        }
    }

    void EndTreePairsNotSeen(ColliderProxy& mover)
    {
        for (size_t i = 0; i < mover.Pairs.size();)
        {
            const uint64_t key = mover.Pairs[i];
            auto it = Pairs.find(key);
            if (it == Pairs.end() || !it->second.InTree || it->second.SeenInStep == StepSerial)
            {
                ++i;
                continue;
            }
            ColliderProxy* trigger = it->second.B;
            EndPairSilently(key); // takes the key out of mover.Pairs: look at index i again
            Queue(*mover.Owner, *trigger->Owner, false);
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
    return m_Impl->Pairs.size();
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
    }
    else if (w.Ignored.erase(key) == 0)
        return;
    for (Collider* c : {&a, &b})
        if (c->m_Proxy)
            for (b2Fixture* f : c->m_Proxy->Fixtures)
                f->Refilter();
    if (ignore || !a.m_Proxy || !b.m_Proxy)
        return;
    // Pairs of the trigger tree are looked for afresh every step. Contacts the simulation kept through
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
    w.World.SetContinuousPhysics(w.NeedsContinuous(dt));
    w.World.Step(dt, 8, 3);
    w.EndRemadePairs();
    for (BodyProxy* body : w.Dynamics)
        w.SyncDynamicAfter(*body, dt);

    std::vector<PendingReport> reports = std::move(w.Reports);
    w.Reports.clear();
    // In scene order of the pairs (a pair cannot both begin and end in one step), not the simulation's.
    std::stable_sort(reports.begin(), reports.end(),
                     [](const PendingReport& a, const PendingReport& b)
                     {
                         auto key = [](const PendingReport& r) {
                             return std::pair(std::min(r.A->Id(), r.B->Id()), std::max(r.A->Id(), r.B->Id()));
                         };
                         return key(a) < key(b);
                     });
    for (const PendingReport& r : reports)
    {
        // A handler may have ended this pair (silently) since it was recorded.
        auto current = [&]
        { return Impl::StillCurrent(r) && (!r.Enter || w.Pairs.count(PairKey(r.A->Id(), r.B->Id()))); };
        if (!current())
            continue;
        // The side made first (in scene order) hears first, so a run is reproducible.
        Collider* first = r.A->Id() < r.B->Id() ? r.A : r.B;
        Collider* second = first == r.A ? r.B : r.A;
        DeliverTo(first->Object(), *second, r.Enter);
        if (current())
            DeliverTo(second->Object(), *first, r.Enter);
    }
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
