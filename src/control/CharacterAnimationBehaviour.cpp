/*
 * Start looks up the body and the mover on its own object, and Update then reads both each frame
 * and pushes the results into the animator. The free functions hold the arithmetic and need no
 * component. A missing reference costs only the values that depend on it: without an animator
 * Update does nothing, without a mover the ratio is 0, and without a model or a reference node
 * Angle is not written.
 */
#include "control/CharacterAnimationBehaviour.h"

#include "control/CharacterIOMovement.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

#include <cmath>

float CharacterAnimationBehaviour::CurrentSpeed() const
{
    return BodySpeed(Body.Get());
}

namespace
{
float Heading(const SceneNode& node)
{
    const glm::vec3 forward = node.Forward();
    // With x as the first argument, 0 degrees is world +z and 90 is world +x: a forward of (1, 0,
    // 0) gives atan2(1, 0), a quarter turn.
    return std::atan2(forward.x, forward.z) * Math::RAD2DEG;
}

struct CharacterParameterIds
{
    int Speed = Animator::StringToHash("Speed");
    int SpeedMultiplier = Animator::StringToHash("SpeedMultiplier");
    int Angle = Animator::StringToHash("Angle");
};

// Hashed once, the first time a character is animated.
const CharacterParameterIds& Ids()
{
    static const CharacterParameterIds ids;
    return ids;
}
} // namespace

float SignedHeadingDifference(const SceneNode& from, const SceneNode& to)
{
    // Each heading lies in -180..180, so the raw difference can be the long way round. From 170 to
    // -170 it is -340, and adding 360 below gives the short turn of 20.
    float delta = std::fmod(Heading(to) - Heading(from), 360.0f); // -360..360
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta < -180.0f)
        delta += 360.0f;
    return delta;
}

float BodySpeed(const Rigidbody* body)
{
    return body ? glm::length(body->Velocity()) : 0.0f;
}

void CharacterAnimationBehaviour::Describe(Fields<CharacterAnimationBehaviour>& f)
{
    f.Field("m_Animator", &CharacterAnimationBehaviour::m_Animator)
        .Field("m_ForwardReference", &CharacterAnimationBehaviour::m_ForwardReference)
        .Field("m_Model", &CharacterAnimationBehaviour::m_Model);
}

void CharacterAnimationBehaviour::Start()
{
    Body = GetComponent<Rigidbody>();
    CharacterMovement = GetComponent<CharacterIOMovement>();
    if (!Body || !CharacterMovement)
        Log::Error(
            "CharacterAnimationBehaviour on '{}' needs a Rigidbody and a CharacterIOMovement on the same "
            "object; add them in the scene file.",
            Object().Name());
    if (!m_Animator || !m_ForwardReference || !m_Model)
        Log::Error(
            "CharacterAnimationBehaviour on '{}' needs m_Animator, m_ForwardReference and m_Model; name "
            "them in the scene file.",
            Object().Name());
}

void CharacterAnimationBehaviour::Update()
{
    if (!m_Animator)
        return;
    const float speed = CurrentSpeed();
    m_Animator->SetFloat(Ids().Speed, speed);
    // A mover with no top speed would make the ratio infinite; it stands still, so its ratio is 0.
    const float maxSpeed = CharacterMovement ? CharacterMovement->MaxSpeed() : 0.0f;
    // Speed 1.5 with a top speed of 3 gives 0.5. The ratio is not capped at 1, and the speed
    // counts vertical motion too.
    m_Animator->SetFloat(Ids().SpeedMultiplier, maxSpeed > 0.0f ? speed / maxSpeed : 0.0f);
    if (m_ForwardReference && m_Model)
        m_Animator->SetFloat(Ids().Angle, SignedHeadingDifference(*m_ForwardReference, *m_Model));
}
