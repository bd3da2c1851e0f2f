/*
 * Turns gameplay events and the body's speed into animator parameters, and turns the model toward
 * the resource being mined. Awake takes the model node and its rest rotation from the animator,
 * and Start subscribes to the oxygen, collector and life events of the player. Those handlers set
 * the states that last, while Update refreshes the values that change each frame. The shared state
 * is m_AimTarget: the collector's enter event sets it, Update aims while it is alive, and the exit
 * event clears it and restores the rest pose.
 */
#include "player/PlayerAnimationBehaviour.h"

#include "control/CharacterAnimationBehaviour.h"
#include "control/CharacterIOMovement.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerResourceCollector.h"

namespace
{
// The strings have to match the parameter names in the animator exactly, spaces included. Keeping
// the hashes spares Update from hashing strings every frame.
struct PlayerParameterIds
{
    int Speed = Animator::StringToHash("Speed");
    int Angle = Animator::StringToHash("Angle");
    int IsFlying = Animator::StringToHash("Is Flying");
    int IsMining = Animator::StringToHash("Is Mining");
    int Dead = Animator::StringToHash("Dead");
    int Revive = Animator::StringToHash("Revive");
    int Recoil = Animator::StringToHash("Recoil");
};

// Hashed once, the first time the astronaut is animated.
const PlayerParameterIds& Ids()
{
    // Being local to the function, the table is built on the first call and not during static
    // initialisation before main.
    static const PlayerParameterIds ids;
    return ids;
}
} // namespace

void PlayerAnimationBehaviour::Describe(Fields<PlayerAnimationBehaviour>& f)
{
    f.Field("m_MiningGunLayerWeight", &PlayerAnimationBehaviour::m_MiningGunLayerWeight)
        .Field("m_Animator", &PlayerAnimationBehaviour::m_Animator)
        .Field("m_Player", &PlayerAnimationBehaviour::m_Player)
        .Field("m_ForwardReference", &PlayerAnimationBehaviour::m_ForwardReference)
        .Field("m_JetpackVFX", &PlayerAnimationBehaviour::m_JetpackVFX);
}

SceneNode* PlayerAnimationBehaviour::Model() const
{
    return m_Model.Get();
}

void PlayerAnimationBehaviour::Awake()
{
    if (!m_Animator)
    {
        Log::Error("PlayerAnimationBehaviour on '{}' has no m_Animator; name the model's animator in the "
                   "scene file.",
                   Object().Name());
        // m_Model stays empty here. The code that uses it runs only after a test of m_Animator, so
        // that one test covers both; keep it in new code that touches the model.
        return;
    }
    m_Model = &m_Animator->Node();
    m_RestLocalRotation = m_Model->LocalRotation();
}

void PlayerAnimationBehaviour::Start()
{
    // This reports the problem but does not stop: the subscriptions below are still made.
    if (!GetComponent<Rigidbody>() || !GetComponent<CharacterIOMovement>())
        Log::Error("PlayerAnimationBehaviour on '{}' needs a Rigidbody and a CharacterIOMovement on the same "
                   "object; add them in the scene file.",
                   Object().Name());
    if (!m_Player)
    {
        Log::Error("PlayerAnimationBehaviour on '{}' has no m_Player; name the astronaut in the scene file.",
                   Object().Name());
        // Without a player there is nothing to subscribe to, so from then on only Update drives
        // the animator.
        return;
    }
    if (PlayerOxygen* oxygen = m_Player->GetPlayerOxygen())
    {
        oxygen->OnWalkableAreaEnter.Subscribe<&PlayerAnimationBehaviour::EnterSafeArea>(this);
        oxygen->OnWalkableAreaExit.Subscribe<&PlayerAnimationBehaviour::LeaveSafeArea>(this);
    }
    else
        Log::Debug("PlayerAnimationBehaviour on '{}': the player has no PlayerOxygen, so walking and flying "
                   "never switch.",
                   Object().Name());
    PlayerResourceCollector* collector = m_Player->GetPlayerResourceCollector();
    if (collector)
    {
        collector->OnResourceAreaEnter.Subscribe<&PlayerAnimationBehaviour::EnterResourceArea>(this);
        collector->OnResourceAreaExit.Subscribe<&PlayerAnimationBehaviour::LeaveResourceArea>(this);
    }
    if (PlayerLife* life = m_Player->GetPlayerLife())
    {
        life->OnDeath.Subscribe<&PlayerAnimationBehaviour::PlayerDead>(this);
        life->OnRevive.Subscribe<&PlayerAnimationBehaviour::PlayerRevive>(this);
    }
    else
        Log::Debug("PlayerAnimationBehaviour on '{}': the player has no PlayerLife, so death and revival are "
                   "not shown.",
                   Object().Name());
    if (collector)
        collector->OnCollect.Subscribe<&PlayerAnimationBehaviour::TriggerRecoil>(this);
    else
        Log::Debug(
            "PlayerAnimationBehaviour on '{}': the player has no PlayerResourceCollector, so mining is "
            "not shown.",
            Object().Name());
}

// Becomes null by itself when the mined object is destroyed, even before the collector reports
// leaving the area.
SceneNode* PlayerAnimationBehaviour::AimTarget() const
{
    return m_AimTarget ? &m_AimTarget->Node() : nullptr;
}

float PlayerAnimationBehaviour::CurrentSpeed() const
{
    const Player* player = m_Player.Get();
    return BodySpeed(player ? player->Body() : nullptr);
}

void PlayerAnimationBehaviour::Update()
{
    if (!m_Animator)
        return;
    // Written before the aim test, so the speed stays current when nothing is being mined.
    m_Animator->SetFloat(Ids().Speed, CurrentSpeed());
    if (!m_AimTarget)
        return;
    // Aiming comes first because the angle below is measured on the model's new heading; the other
    // order would report the heading of the previous frame.
    AimAtResource();
    // Without a forward reference the model still turns to the resource, but "Angle" is not
    // updated.
    if (m_ForwardReference)
        m_Animator->SetFloat(Ids().Angle, SignedHeadingDifference(*m_ForwardReference, *m_Model));
}

// Aims at a point offset from the target by its forward vector, with the target's height replaced
// by the model's so that a higher or lower resource does not tilt the astronaut. With the model at
// (0, 0, 0) and a target at (4, 2, 2) facing (0, 0, 1), the aim point is (4, 0, 3) and the
// direction (0.8, 0, 0.6).
void PlayerAnimationBehaviour::AimAtResource()
{
    const SceneNode& target = m_AimTarget->Node();
    const glm::vec3 targetPosition = target.Position();
    const glm::vec3 modelPosition = m_Model->Position();
    const glm::vec3 aimPoint =
        glm::vec3(targetPosition.x, modelPosition.y, targetPosition.z) + target.Forward();
    // The test below uses the squared length, so 1e-10 stands for a distance of 0.00001.
    // Normalising a zero vector would divide by zero.
    const glm::vec3 toAim = aimPoint - modelPosition;
    // Standing on the aim point gives no direction: keep the last aim rather than snap to the world axes.
    if (glm::dot(toAim, toAim) < 1e-10f)
        return;
    m_Model->SetRotation(Math::LookRotation(glm::normalize(toAim)));
}

void PlayerAnimationBehaviour::TriggerRecoil()
{
    if (m_Animator)
        m_Animator->SetTrigger(Ids().Recoil);
}

void PlayerAnimationBehaviour::EnterSafeArea(PlayerOxygen*)
{
    if (m_Animator)
        m_Animator->SetBool(Ids().IsFlying, false);
    SetJetpackVFXActive(false);
    SetGunLayerWeight(0.0f);
}

// Mirrors EnterSafeArea: whatever one of the two switches, the other has to switch back.
void PlayerAnimationBehaviour::LeaveSafeArea(PlayerOxygen*)
{
    if (m_Animator)
        m_Animator->SetBool(Ids().IsFlying, true);
    SetJetpackVFXActive(true);
    SetGunLayerWeight(m_MiningGunLayerWeight);
}

// The target is read once, on entering. With no current resource "Is Mining" is still set, and the
// astronaut mines without turning.
void PlayerAnimationBehaviour::EnterResourceArea(PlayerResourceCollector* collector)
{
    CollectableResource* node = collector ? collector->CurrentResourceCollecting() : nullptr;
    m_AimTarget = node ? &node->Object() : nullptr;
    if (m_Animator)
        m_Animator->SetBool(Ids().IsMining, true);
}

void PlayerAnimationBehaviour::LeaveResourceArea(PlayerResourceCollector*)
{
    // Cleared before the animator test so that Update stops aiming in either case.
    m_AimTarget.Reset();
    if (!m_Animator)
        return;
    m_Animator->SetBool(Ids().IsMining, false);
    // Update no longer writes the angle once the target is gone, so the last value would stay in
    // the animator without this reset.
    m_Animator->SetFloat(Ids().Angle, 0.0f);
    // Back to the rest pose under the astronaut, wherever the astronaut faces now.
    const SceneNode* parent = m_Model->Parent();
    // SetRotation takes a world rotation, so the stored local one is combined with the parent's. A
    // parent turned 90 degrees about the vertical axis and a rest pose turned 10 about the same
    // axis give 100.
    m_NormalizedRotation = parent ? parent->Rotation() * m_RestLocalRotation : m_RestLocalRotation;
    m_Model->SetRotation(m_NormalizedRotation);
}

// Runs from OnDeath, which PlayerLife raises after it has locked the mover and switched collecting
// off.
void PlayerAnimationBehaviour::PlayerDead(PlayerLife*)
{
    if (!m_Animator)
        return;
    m_Animator->SetTrigger(Ids().Dead);
    m_Animator->SetBool(Ids().IsMining, false);
    m_Animator->SetFloat(Ids().Angle, 0.0f);
    // The layer gets its weight back in LeaveSafeArea, not in PlayerRevive.
    SetGunLayerWeight(0.0f);
}

void PlayerAnimationBehaviour::PlayerRevive()
{
    if (m_Animator)
        m_Animator->SetTrigger(Ids().Revive);
}

void PlayerAnimationBehaviour::SetJetpackVFXActive(bool active)
{
    if (m_JetpackVFX)
        m_JetpackVFX->SetActive(active);
}

void PlayerAnimationBehaviour::SetGunLayerWeight(float weight)
{
    if (m_Animator)
        m_Animator->SetLayerWeight(MINING_GUN_LAYER, weight);
}
