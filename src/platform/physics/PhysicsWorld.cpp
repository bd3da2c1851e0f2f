#include "platform/physics/PhysicsWorld.h"

#include "platform/scene/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A simulated body: a Rigidbody's, or the static carrier of one collider without a body.
struct BodyProxy
{
    Rigidbody* Owner = nullptr;      // null for a static carrier
    Collider* StaticOwner = nullptr; // the carrier's collider
    b2Body* Body = nullptr;
    std::vector<ColliderProxy*> Colliders;
    glm::vec3 SyncedPosition{0.0f}; // the node's world pose as last synchronised, to spot moves by the game
    glm::quat SyncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    size_t Index = 0; // in its list
};

struct ColliderProxy
{
    Collider* Owner = nullptr;
    BodyProxy* Body = nullptr;
    std::vector<b2Fixture*> Fixtures;
    std::vector<uint64_t> Pairs; // keys of the overlaps it is part of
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
float SimAngle(const glm::quat& q) { return -Yaw(q); }

ColliderProxy* ProxyOf(b2Fixture* f) { return reinterpret_cast<ColliderProxy*>(f->GetUserData().pointer); }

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
    int Contacts = 0; // a capsule is several shapes: the pair overlaps while any of them touch
};
} // namespace

struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter
{
    explicit Impl(Scene& scene) : OwnerScene(scene), World(b2Vec2(0.0f, 0.0f))
    {
        World.SetAllowSleeping(false); // sleeping bodies would get no trigger reports
        World.SetContactListener(this);
        World.SetContactFilter(this);
    }

    Scene& OwnerScene;
    b2World World;
    float Scale = 1.0f;
    std::vector<BodyProxy*> Dynamics;
    std::vector<BodyProxy*> Statics;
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
        b2Vec2 Offset;    // the footprint's centre in body space
        float Angle;      // the collider's turn relative to the body
        glm::vec2 Scale;  // the collider node's scale along its x and z
    };

    Placement Place(const Collider& collider, const ColliderFootprint& footprint, const SceneNode& bodyNode) const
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

    b2Fixture* AddShape(ColliderProxy& proxy, const b2Shape& shape)
    {
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = proxy.Owner->IsTrigger();
        def.friction = 0.0f; // characters slide along walls
        def.density = 0.0f;  // masses come from the Rigidbody
        def.userData.pointer = reinterpret_cast<uintptr_t>(&proxy);
        b2Fixture* f = proxy.Body->Body->CreateFixture(&def);
        proxy.Fixtures.push_back(f);
        return f;
    }

    void AddCircle(ColliderProxy& proxy, b2Vec2 centre, float radius)
    {
        b2CircleShape circle;
        circle.m_p = centre;
        circle.m_radius = std::max(radius, 1e-4f);
        AddShape(proxy, circle);
    }

    void AddBox(ColliderProxy& proxy, b2Vec2 centre, float hx, float hy, float angle)
    {
        b2PolygonShape box;
        box.SetAsBox(std::max(hx, 1e-3f), std::max(hy, 1e-3f), centre, angle);
        AddShape(proxy, box);
    }

    void BuildShapes(ColliderProxy& proxy, const SceneNode& bodyNode)
    {
        const ColliderFootprint fp = proxy.Owner->Footprint();
        const Placement p = Place(*proxy.Owner, fp, bodyNode);
        const float s = 1.0f / Scale;
        switch (fp.Shape)
        {
        case ColliderFootprint::Kind::Circle:
            AddCircle(proxy, p.Offset, fp.Radius * std::max(p.Scale.x, p.Scale.y) * s);
            break;
        case ColliderFootprint::Kind::Box:
            AddBox(proxy, p.Offset, fp.HalfExtents.x * p.Scale.x * s, fp.HalfExtents.y * p.Scale.y * s, p.Angle);
            break;
        case ColliderFootprint::Kind::Capsule:
        {
            float along = fp.HalfLength * (fp.AlongZ ? p.Scale.y : p.Scale.x) * s;
            float radius = fp.Radius * std::max(p.Scale.x, p.Scale.y) * s;
            // The axis in body space: local x (or z) turned by the collider's relative angle.
            float axisAngle = p.Angle + (fp.AlongZ ? b2_pi * 0.5f : 0.0f);
            b2Vec2 axis(std::cos(axisAngle) * along, std::sin(axisAngle) * along);
            AddCircle(proxy, p.Offset + axis, radius);
            AddCircle(proxy, p.Offset - axis, radius);
            if (along > 1e-4f)
                AddBox(proxy, p.Offset, along, radius, axisAngle);
            break;
        }
        }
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

    void SyncStatic(BodyProxy& body)
    {
        const SceneNode& node = body.StaticOwner->Node();
        glm::vec3 p = node.Position();
        glm::quat r = node.Rotation();
        if (p == body.SyncedPosition && r == body.SyncedRotation)
            return;
        body.Body->SetTransform(ToSim(p), SimAngle(r));
        body.SyncedPosition = p;
        body.SyncedRotation = r;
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
    for (auto* list : {&m_Impl->Dynamics, &m_Impl->Statics})
        for (BodyProxy* body : *list)
        {
            for (ColliderProxy* c : body->Colliders)
            {
                c->Owner->m_Proxy = nullptr;
                delete c;
            }
            if (body->Owner)
                body->Owner->m_Proxy = nullptr;
            delete body;
        }
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene)
{
    if (!scene.Physics())
        scene.SetPhysics(std::make_unique<PhysicsWorld>(scene));
    auto* world = dynamic_cast<PhysicsWorld*>(scene.Physics());
    if (!world)
        throw std::logic_error("the scene steps a physics world of another kind; rigid bodies and colliders need a PhysicsWorld");
    return *world;
}

void PhysicsWorld::SetLengthScale(float scale)
{
    if (!m_Impl->Dynamics.empty() || !m_Impl->Statics.empty())
        throw std::logic_error("PhysicsWorld::SetLengthScale: the world already holds bodies; set the scale first");
    if (!(scale > 0.0f))
        throw std::invalid_argument("PhysicsWorld::SetLengthScale: the scale must be above zero");
    m_Impl->Scale = scale;
}

float PhysicsWorld::LengthScale() const { return m_Impl->Scale; }
size_t PhysicsWorld::OverlapCount() const { return m_Impl->Pairs.size(); }
size_t PhysicsWorld::BodyCount() const { return m_Impl->Dynamics.size() + m_Impl->Statics.size(); }

void PhysicsWorld::Attach(Collider& collider)
{
    Impl& w = *m_Impl;
    if (collider.m_Proxy || !Impl::ShouldBeAttached(collider))
        return;
    BodyProxy* body = Impl::FindBody(collider);
    bool carrier = body == nullptr;
    if (carrier)
    {
        body = w.MakeBody(b2_staticBody, collider.Node());
        body->StaticOwner = &collider;
        Impl::AddTo(w.Statics, body);
    }
    auto* proxy = new ColliderProxy();
    proxy->Owner = &collider;
    proxy->Body = body;
    body->Colliders.push_back(proxy);
    collider.m_Proxy = proxy;
    ++collider.m_AttachSerial;
    w.BuildShapes(*proxy, carrier ? collider.Node() : body->Owner->Node());
    w.UpdateMass(*body);
}

void PhysicsWorld::Detach(Collider& collider)
{
    Impl& w = *m_Impl;
    ColliderProxy* proxy = collider.m_Proxy;
    if (!proxy)
        return;
    w.EndOverlapsSilently(*proxy);
    BodyProxy* body = proxy->Body;
    for (b2Fixture* f : proxy->Fixtures)
        body->Body->DestroyFixture(f);
    std::erase(body->Colliders, proxy);
    collider.m_Proxy = nullptr;
    ++collider.m_AttachSerial;
    delete proxy;
    if (body->StaticOwner)
    {
        w.World.DestroyBody(body->Body);
        Impl::RemoveFrom(w.Statics, body);
        delete body;
    }
    else
        w.UpdateMass(*body);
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
    // Contacts the simulation kept through the ignored spell do not begin again: count them here.
    for (b2ContactEdge* e = a.m_Proxy->Body->Body->GetContactList(); e; e = e->next)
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
    for (BodyProxy* body : w.Statics)
        w.SyncStatic(*body);
    for (BodyProxy* body : w.Dynamics)
        w.SyncDynamicBefore(*body, dt);
    w.World.Step(dt, 8, 3);
    for (BodyProxy* body : w.Dynamics)
        w.SyncDynamicAfter(*body, dt);

    std::vector<PendingReport> reports = std::move(w.Reports);
    w.Reports.clear();
    // In scene order of the pairs (a pair cannot both begin and end in one step), not the simulation's.
    std::stable_sort(reports.begin(), reports.end(), [](const PendingReport& a, const PendingReport& b) {
        auto key = [](const PendingReport& r) {
            return std::pair(std::min(r.A->Id(), r.B->Id()), std::max(r.A->Id(), r.B->Id()));
        };
        return key(a) < key(b);
    });
    for (const PendingReport& r : reports)
    {
        // A handler may have ended this pair (silently) since it was recorded.
        auto current = [&] {
            return Impl::StillCurrent(r) && (!r.Enter || w.Pairs.count(PairKey(r.A->Id(), r.B->Id())));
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
}

namespace Physics
{
void IgnoreCollision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::Of(a.GetScene()).IgnoreCollision(a, b, ignore); }
bool GetIgnoreCollision(const Collider& a, const Collider& b)
{
    return PhysicsWorld::Of(a.GetScene()).IsIgnoringCollision(a, b);
}
} // namespace Physics
