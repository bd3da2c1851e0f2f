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

void CharacterIOMovement::Start()
{
    m_Body = GetComponent<Rigidbody>();
    if (!m_Body)
        Log::Error(
            "CharacterIOMovement on '{}' needs a Rigidbody on the same object; add one in the scene file.",
            Object().Name());
    if (!m_Model)
        Log::Error("CharacterIOMovement on '{}' has no m_Model; name the model node in the scene file.",
                   Object().Name());
}

void CharacterIOMovement::RunTowards(const glm::vec3& dir, float force)
{
    m_Force = force;
    if (!CanMove)
        return;
    m_IsMoving = true;
    // The facing before this call's turn: the first frame of input drives along the old facing.
    glm::vec3 forward = m_Model ? m_Model->Forward() : Node().Forward();
    m_MoveDirection = m_Speed * forward;
    RotateToDirection(dir);
    if (IsRoutineRunning(m_StopMovementRoutine))
        StopRoutine(m_StopMovementRoutine);
    m_StopMovementRoutine.Reset();
}

void CharacterIOMovement::RotateToDirection(const glm::vec3& dir)
{
    float maxRadians = m_RotationSpeed * Math::DEG2RAD * DeltaTime();
    glm::vec3 forward = Math::RotateTowards(Node().Forward(), dir, maxRadians);
    Node().SetForward(forward);
}

void CharacterIOMovement::FixedUpdate()
{
    if (!m_Body || glm::dot(m_MoveDirection, m_MoveDirection) < 1e-10f)
        return;
    glm::vec3 n = glm::normalize(m_MoveDirection);
    float vertical = m_Body->Velocity().y;
    m_Body->SetVelocity({n.x * m_Speed * m_Force, vertical, n.z * m_Speed * m_Force});
    m_Body->AddForce(m_MoveDirection, ForceMode::VelocityChange);
    glm::vec3 v = m_Body->Velocity();
    glm::vec2 ground = Math::ClampLength(glm::vec2(v.x, v.z), m_Speed);
    m_Body->SetVelocity({ground.x, v.y, ground.y});
    OnMoving.Raise();
}

void CharacterIOMovement::Stop()
{
    m_MoveDirection = glm::vec3(0.0f);
    if (IsRoutineRunning(m_StopMovementRoutine))
        StopRoutine(m_StopMovementRoutine);
    // The routine's first pass runs inside StartRoutine; a stop of zero length is over before it returns.
    RoutineHandle started = StartRoutine(StopMovement());
    m_StopMovementRoutine = IsRoutineRunning(started) ? started : RoutineHandle{};
}

Routine CharacterIOMovement::StopMovement()
{
    const glm::vec3 start = m_Body ? m_Body->Velocity() : glm::vec3(0.0f);
    float counter = 0.0f;
    while (counter < m_TimeToStop)
    {
        counter += DeltaTime();
        if (m_Body)
            m_Body->SetVelocity(start * (1.0f - std::min(1.0f, counter / m_TimeToStop)));
        co_await NextFrame{};
    }
    m_IsMoving = false;
    if (m_Body)
        m_Body->SetVelocity(glm::vec3(0.0f));
    m_StopMovementRoutine.Reset();
}

void CharacterIOMovement::ForceStop()
{
    m_MoveDirection = glm::vec3(0.0f);
    if (m_Body)
        m_Body->SetVelocity({0.0f, m_Body->Velocity().y, 0.0f});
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
