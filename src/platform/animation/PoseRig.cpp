/*
 * Poses a figure's limbs in code from the parameters of the Animator on the same object. Awake
 * hashes the parameter names and records each limb's rest transform. Each LateUpdate then consumes
 * triggers, moves the blend weights and clocks forward, composes one pose from them and applies it
 * on top of the rest transforms. Compose changes no state, so everything that evolves over time
 * lives in ReadTriggers and Advance.
 */
#include "platform/animation/PoseRig.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float TAU = 6.2831853f;

// These index m_Ids, so their order must match the list built in Awake.
enum ParameterSlot
{
    SPEED,
    FLYING,
    MINING,
    DEAD,
    REVIVE,
    RECOIL
};

// Steps towards the target without passing it: from 0.9 towards 1 with a step of 0.25 gives 1. The
// step must not be negative.
float MoveTowards(float current, float target, float maxStep)
{
    return current < target ? std::min(current + maxStep, target) : std::max(current - maxStep, target);
}

glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t)
{
    return a + (b - a) * t;
}

PoseRig::Pose Mix(const PoseRig::Pose& a, const PoseRig::Pose& b, float t)
{
    // Blends field by field, so a field added to Pose has to be added here as well, or it falls
    // back to its default in every blended pose.
    PoseRig::Pose p;
    p.m_Body = Mix(a.m_Body, b.m_Body, t);
    p.m_BodyOffset = Mix(a.m_BodyOffset, b.m_BodyOffset, t);
    p.m_Torso = Mix(a.m_Torso, b.m_Torso, t);
    p.m_LeftArm = Mix(a.m_LeftArm, b.m_LeftArm, t);
    p.m_RightArm = Mix(a.m_RightArm, b.m_RightArm, t);
    p.m_LeftLeg = Mix(a.m_LeftLeg, b.m_LeftLeg, t);
    p.m_RightLeg = Mix(a.m_RightLeg, b.m_RightLeg, t);
    return p;
}
} // namespace

void PoseRig::Pose::Describe(Fields<Pose>& f)
{
    f.Field("m_Body", &Pose::m_Body)
        .Field("m_BodyOffset", &Pose::m_BodyOffset)
        .Field("m_Torso", &Pose::m_Torso)
        .Field("m_LeftArm", &Pose::m_LeftArm)
        .Field("m_RightArm", &Pose::m_RightArm)
        .Field("m_LeftLeg", &Pose::m_LeftLeg)
        .Field("m_RightLeg", &Pose::m_RightLeg);
}

void PoseRig::Describe(Fields<PoseRig>& f)
{
    f.Field("m_Body", &PoseRig::m_Body)
        .Field("m_Torso", &PoseRig::m_Torso)
        .Field("m_LeftArm", &PoseRig::m_LeftArm)
        .Field("m_RightArm", &PoseRig::m_RightArm)
        .Field("m_LeftLeg", &PoseRig::m_LeftLeg)
        .Field("m_RightLeg", &PoseRig::m_RightLeg)
        .Field("m_Flame", &PoseRig::m_Flame)
        .Field("m_SpeedParameter", &PoseRig::m_SpeedParameter)
        .Field("m_FlyingParameter", &PoseRig::m_FlyingParameter)
        .Field("m_MiningParameter", &PoseRig::m_MiningParameter)
        .Field("m_DeadTrigger", &PoseRig::m_DeadTrigger)
        .Field("m_ReviveTrigger", &PoseRig::m_ReviveTrigger)
        .Field("m_RecoilTrigger", &PoseRig::m_RecoilTrigger)
        .Field("m_GunLayer", &PoseRig::m_GunLayer)
        .Field("m_BlendTime", &PoseRig::m_BlendTime)
        .Field("m_StrideLength", &PoseRig::m_StrideLength)
        .Field("m_FullStrideSpeed", &PoseRig::m_FullStrideSpeed)
        .Field("m_LegSwing", &PoseRig::m_LegSwing)
        .Field("m_ArmSwing", &PoseRig::m_ArmSwing)
        .Field("m_WalkBob", &PoseRig::m_WalkBob)
        .Field("m_FlyBobHeight", &PoseRig::m_FlyBobHeight)
        .Field("m_FlyBobPeriod", &PoseRig::m_FlyBobPeriod)
        .Field("m_RecoilAngle", &PoseRig::m_RecoilAngle)
        .Field("m_RecoilTime", &PoseRig::m_RecoilTime)
        .Field("m_IdlePose", &PoseRig::m_IdlePose)
        .Field("m_FlyPose", &PoseRig::m_FlyPose)
        .Field("m_DeadPose", &PoseRig::m_DeadPose)
        .Field("m_GunReady", &PoseRig::m_GunReady)
        .Field("m_GunAim", &PoseRig::m_GunAim);
}

void PoseRig::Awake()
{
    m_Animator = GetComponent<Animator>();
    if (!m_Animator)
        Log::Error("PoseRig on '{}' needs an Animator on the same object; add one in the scene file.",
                   Object().Name());
    // Hashed once here, so a parameter name changed later has no effect.
    m_Ids = {Animator::StringToHash(m_SpeedParameter),  Animator::StringToHash(m_FlyingParameter),
             Animator::StringToHash(m_MiningParameter), Animator::StringToHash(m_DeadTrigger),
             Animator::StringToHash(m_ReviveTrigger),   Animator::StringToHash(m_RecoilTrigger)};
    // The limb order must be the same as in Apply, which reads m_Rest by the same index.
    // Unassigned limbs are skipped in both places.
    const SceneNode* limbs[LIMB_COUNT] = {m_Body, m_Torso, m_LeftArm, m_RightArm, m_LeftLeg, m_RightLeg};
    for (int i = 0; i < LIMB_COUNT; ++i)
        if (limbs[i])
            m_Rest[i] = {limbs[i]->LocalPosition(), limbs[i]->LocalRotation()};
    if (m_Flame)
        m_FlameRestScale = m_Flame->LocalScale();
}

void PoseRig::LateUpdate()
{
    if (!m_Animator)
        return;
    // The Animator's speed scales all motion; a negative speed counts as zero, so the blends never
    // run backwards.
    const float dt = DeltaTime() * std::max(0.0f, m_Animator->Speed());
    // Triggers come first so that a death or a recoil already shows in this frame's pose.
    ReadTriggers();
    Advance(dt);
    Apply(Compose());
    Flicker();
}

void PoseRig::ReadTriggers()
{
    // Dead before revive: a figure killed and revived within one frame ends up standing.
    if (m_Animator->ConsumeTrigger(m_Ids[DEAD]))
        m_Dead = true;
    if (m_Animator->ConsumeTrigger(m_Ids[REVIVE]))
        m_Dead = false;
    // A new shot during a recoil restarts it at full length instead of adding to it.
    if (m_Animator->ConsumeTrigger(m_Ids[RECOIL]))
        m_RecoilLeft = m_RecoilTime;
}

void PoseRig::Advance(float dt)
{
    // The share of a full blend covered in this frame: a blend time of 0.2 s and a frame of 0.05 s
    // give 0.25, so a weight goes from 0 to 1 in four frames. Without a blend time the weights
    // jump straight to their targets.
    const float step = m_BlendTime > 0.0f ? dt / m_BlendTime : 1.0f;
    const float speed = m_Animator->GetFloat(m_Ids[SPEED]);
    // The swing grows with speed and stays at its maximum from m_FullStrideSpeed upwards.
    const float swing = m_FullStrideSpeed > 0.0f ? std::clamp(speed / m_FullStrideSpeed, 0.0f, 1.0f) : 0.0f;
    m_Swing = MoveTowards(m_Swing, swing, step);
    m_FlyWeight = MoveTowards(m_FlyWeight, m_Animator->GetBool(m_Ids[FLYING]) ? 1.0f : 0.0f, step);
    m_MiningWeight = MoveTowards(m_MiningWeight, m_Animator->GetBool(m_Ids[MINING]) ? 1.0f : 0.0f, step);
    m_GunWeight =
        MoveTowards(m_GunWeight, std::clamp(m_Animator->GetLayerWeight(m_GunLayer), 0.0f, 1.0f), step);
    m_DeadWeight = MoveTowards(m_DeadWeight, m_Dead ? 1.0f : 0.0f, step);
    // One stride length travelled is one full turn of the phase, which ties the steps to the
    // ground covered: speed 2, stride length 1 and 0.25 s advance it by half a turn. The phase
    // halts at zero speed while m_Swing fades the limbs back to idle.
    if (m_StrideLength > 0.0f)
        m_StridePhase = std::fmod(m_StridePhase + TAU * speed * dt / m_StrideLength, TAU);
    m_Time = std::fmod(m_Time + dt, 3600.0f); // keeps the bob's sine precise on long runs
    m_RecoilLeft = std::max(0.0f, m_RecoilLeft - dt);
}

PoseRig::Pose PoseRig::Compose() const
{
    Pose walk = m_IdlePose;
    // Legs move opposite to each other, and each arm opposite to the leg on its own side.
    const float stride = std::sin(m_StridePhase) * m_Swing;
    walk.m_LeftLeg.x += m_LegSwing * stride;
    walk.m_RightLeg.x -= m_LegSwing * stride;
    walk.m_LeftArm.x -= m_ArmSwing * stride;
    walk.m_RightArm.x += m_ArmSwing * stride;
    // The doubled phase lifts the body twice per stride, highest when the legs pass each other and
    // lowest at full swing. The lift stays between 0 and m_WalkBob * m_Swing.
    walk.m_BodyOffset.y += m_WalkBob * m_Swing * 0.5f * (1.0f + std::cos(2.0f * m_StridePhase));

    Pose fly = m_FlyPose;
    const float bob = m_FlyBobPeriod > 0.0f ? std::sin(TAU * m_Time / m_FlyBobPeriod) : 0.0f;
    fly.m_BodyOffset.y += m_FlyBobHeight * bob;
    fly.m_LeftLeg.x += 5.0f * bob; // the legs drift a little behind the bob
    fly.m_RightLeg.x -= 5.0f * bob;

    // The order of blends sets the priority: walking and flying first, then the gun arm over them,
    // with aiming over the ready pose. At a mining weight of 1 the aim fully replaces the right
    // arm.
    Pose p = Mix(walk, fly, m_FlyWeight);
    p.m_RightArm = Mix(p.m_RightArm, m_GunReady, m_GunWeight);
    p.m_RightArm = Mix(p.m_RightArm, m_GunAim, m_MiningWeight);
    if (m_RecoilLeft > 0.0f && m_RecoilTime > 0.0f)
    {
        // Half a sine wave over the recoil time: with m_RecoilTime 0.2 and 0.1 left, the kick is
        // at its full angle, and it returns to zero at the end. It is added after the arm blends
        // so that they do not dampen it.
        const float kick = m_RecoilAngle * std::sin(3.1415927f * (1.0f - m_RecoilLeft / m_RecoilTime));
        p.m_RightArm.x -= kick; // the muzzle jumps up
        p.m_Torso.x -= 0.25f * kick;
    }
    // Last, so that at full weight the dead pose overrides every other movement, recoil included.
    return Mix(p, m_DeadPose, m_DeadWeight);
}

void PoseRig::Apply(const Pose& pose)
{
    SceneNode* limbs[LIMB_COUNT] = {m_Body, m_Torso, m_LeftArm, m_RightArm, m_LeftLeg, m_RightLeg};
    const glm::vec3* angles[LIMB_COUNT] = {&pose.m_Body,     &pose.m_Torso,   &pose.m_LeftArm,
                                           &pose.m_RightArm, &pose.m_LeftLeg, &pose.m_RightLeg};
    // Angles are applied relative to the recorded rest rotation, not the current one, so nothing
    // accumulates from frame to frame.
    for (int i = 0; i < LIMB_COUNT; ++i)
        if (limbs[i])
            limbs[i]->SetLocalRotation(m_Rest[i].Rotation * Math::FromEuler(*angles[i]));
    // The body alone is also moved; the other limbs keep their local positions.
    if (m_Body)
        m_Body->SetLocalPosition(m_Rest[BODY].Position + pose.m_BodyOffset);
}

void PoseRig::Flicker()
{
    if (!m_Flame || !m_Flame->Object().ActiveInHierarchy())
        return;
    // Two sines of different speeds make the flame look irregular. Its height stays within 0.77
    // and 1.23 times the rest height, and since m_Time is scaled by the Animator's speed, the
    // flicker stops at speed 0.
    const float flicker = 1.0f + 0.16f * std::sin(m_Time * 37.0f) + 0.07f * std::sin(m_Time * 83.0f);
    m_Flame->SetLocalScale({m_FlameRestScale.x, m_FlameRestScale.y * flicker, m_FlameRestScale.z});
}
