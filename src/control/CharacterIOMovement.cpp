/*
 * RunTowards stores a drive vector and turns the node, FixedUpdate turns that vector into velocity
 * in the physics step, and Stop clears it and starts the routine that fades the velocity. The
 * vector persists between calls, so the body stays driven until Stop or ForceStop clears it. The
 * drive and the fade both write the velocity, so starting one has to end the other.
 */
#include "control/CharacterIOMovement.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/data/Fields.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

void CharacterIOMovement::Describe(Fields<CharacterIOMovement>& f)
{
    f.Field("m_Speed", &CharacterIOMovement::m_Speed)
        .Field("m_RotationSpeed", &CharacterIOMovement::m_RotationSpeed)
        .Field("m_Model", &CharacterIOMovement::m_Model)
        .Field("m_TimeToStop", &CharacterIOMovement::m_TimeToStop);
}

Rigidbody* CharacterIOMovement::Body() const
{
    return m_Body.Get();
}

SceneNode* CharacterIOMovement::Model() const
{
    return m_Model.Get();
}

void CharacterIOMovement::Start()
{
    m_Body = GetComponent<Rigidbody>();
    if (!m_Body.Get())
        Log::Error(
            "CharacterIOMovement on '{}' needs a Rigidbody on the same object; add one in the scene file.",
            Object().Name());
    if (!m_Model.Get())
        Log::Error("CharacterIOMovement on '{}' has no m_Model; name the model node in the scene file.",
                   Object().Name());
}

void CharacterIOMovement::RunTowards(const glm::vec3& dir, float force)
{
    // Stored even while movement is locked, so a drive vector left from before the lock is scaled
    // by the new force.
    m_Force = force;
    if (!CanMove)
        return;
    m_IsMoving = true;
    // The facing before this call's turn: the first frame of input drives along the old facing.
    SceneNode* model = m_Model.Get();
    glm::vec3 forward = model ? model->Forward() : Node().Forward();
    m_MoveDirection = m_Speed * forward;
    RotateToDirection(dir);
    if (IsRoutineRunning(m_StopMovementRoutine))
        StopRoutine(m_StopMovementRoutine);
    m_StopMovementRoutine.Reset();
}

void CharacterIOMovement::RotateToDirection(const glm::vec3& dir)
{
    // The limit is per frame: at 180 degrees per second and a frame of 1/60 second, one call turns
    // the node by at most 3 degrees.
    float maxRadians = m_RotationSpeed * Math::DEG2RAD * DeltaTime();
    glm::vec3 forward = Math::RotateTowards(Node().Forward(), dir, maxRadians);
    Node().SetForward(forward);
}

void CharacterIOMovement::FixedUpdate()
{
    // A zero drive vector means the drive is off. Returning here leaves the velocity to a running
    // fade and keeps normalize from dividing by zero.
    if (glm::dot(m_MoveDirection, m_MoveDirection) < 1e-10f)
        return;
    Rigidbody* body = m_Body.Get();
    if (!body)
        return;
    glm::vec3 n = glm::normalize(m_MoveDirection);
    float vertical = body->Velocity().y;
    // The vertical speed is carried over, so driving does not cancel a fall.
    body->SetVelocity({n.x * m_Speed * m_Force, vertical, n.z * m_Speed * m_Force});
    body->AddForce(m_MoveDirection, ForceMode::VelocityChange);
    glm::vec3 v = body->Velocity();
    glm::vec2 ground = Math::ClampLength(glm::vec2(v.x, v.z), m_Speed);
    body->SetVelocity({ground.x, v.y, ground.y});
    OnMoving.Raise();
}

void CharacterIOMovement::Stop()
{
    m_MoveDirection = glm::vec3(0.0f);
    // A repeated stop drops the running fade and begins a new one from the velocity left by then.
    if (IsRoutineRunning(m_StopMovementRoutine))
        StopRoutine(m_StopMovementRoutine);
    // The routine's first pass runs inside StartRoutine; a stop of zero length is over before it returns.
    RoutineHandle started = StartRoutine(StopMovement());
    // A routine that is already over has reset the member itself, so storing its handle here would
    // bring back a stale one.
    m_StopMovementRoutine = IsRoutineRunning(started) ? started : RoutineHandle{};
}

Routine CharacterIOMovement::StopMovement()
{
    const Rigidbody* first = m_Body.Get();
    const glm::vec3 start = first ? first->Velocity() : glm::vec3(0.0f);
    float counter = 0.0f;
    // With a stop time of 0 the loop is skipped, so the division below never sees a zero.
    while (counter < m_TimeToStop)
    {
        counter += DeltaTime();
        // With a stop time of 0.8 and a counter of 0.2, three quarters of the starting velocity
        // remain. The min caps the last frame's overshoot, which would otherwise reverse the
        // motion.
        if (Rigidbody* body = m_Body.Get())
            body->SetVelocity(start * (1.0f - std::min(1.0f, counter / m_TimeToStop)));
        co_await NextFrame{};
    }
    m_IsMoving = false;
    if (Rigidbody* body = m_Body.Get())
        body->SetVelocity(glm::vec3(0.0f));
    m_StopMovementRoutine.Reset();
}

void CharacterIOMovement::ForceStop()
{
    m_MoveDirection = glm::vec3(0.0f);
    if (Rigidbody* body = m_Body.Get())
        body->SetVelocity({0.0f, body->Velocity().y, 0.0f});
    m_IsMoving = false;
}

void CharacterIOMovement::LockMovement(bool autoStop)
{
    CanMove = false;
    if (autoStop)
        ForceStop();
}

void CharacterIOMovement::UnlockMovement()
{
    CanMove = true;
}
