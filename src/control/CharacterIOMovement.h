#pragma once
// Moves a rigid body over the ground under input, for the astronaut and for a boarded vehicle. The
// body always travels along the facing of its model node; the facing turns towards the input
// direction at a limited angular speed; when input stops, the velocity fades to zero over
// m_TimeToStop seconds.
//
// Turning happens with the input (every frame, frame time); the body is driven in the physics step:
// its velocity is set along the drive vector and a velocity change equal to the drive vector is
// queued, which the simulation applies in the step right after. Idle (not moving), driven (moving,
// drive vector set) or stopping (moving, timed stop running).

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Rigidbody;

class CharacterIOMovement : public Component
{
  public:
    // Raised at the end of every physics step in which the body was driven.
    Event<> OnMoving;

    // New input is accepted.
    bool CanMove = true;

    static void Describe(Fields<CharacterIOMovement>& f);

    float MaxSpeed() const { return m_Speed; }
    float RotationSpeed() const { return m_RotationSpeed; }
    float TimeToStop() const { return m_TimeToStop; }
    glm::vec3 MoveDirection() const { return m_MoveDirection; }
    float Force() const { return m_Force; }
    void SetForce(float force) { m_Force = force; }
    bool IsMoving() const { return m_IsMoving; }
    // Null once the body component is gone (it can be destroyed alone).
    Rigidbody* Body() const;
    RoutineHandle StopMovementRoutine() const { return m_StopMovementRoutine; }
    SceneNode* Model() const;

    void RunTowards(const glm::vec3& dir) { RunTowards(dir, 1.0f); }
    void RunTowards(const glm::vec3& dir, float force);
    // One turning step of the mover's own node towards dir.
    void RotateToDirection(const glm::vec3& dir);
    // Ends the drive and fades the velocity out over m_TimeToStop.
    void Stop();
    // Ends the drive and kills the horizontal velocity at once (a running timed stop goes on).
    void ForceStop();
    // Refuses new input; with autoStop also ForceStop. The last drive vector keeps driving otherwise.
    void LockMovement(bool autoStop);
    void UnlockMovement();
    void ChangeSpeed(float newSpeed) { m_Speed = newSpeed; }
    void ChangeTimeToStop(float newTime) { m_TimeToStop = newTime; }

    void Start() override;
    void FixedUpdate() override;

  private:
    Routine StopMovement();

    float m_Speed = 3.0f;
    float m_RotationSpeed = 180.0f;
    Handle<SceneNode> m_Model; // the model is a child object: it can go first
    float m_TimeToStop = 0.8f;
    RoutineHandle m_StopMovementRoutine;
    Handle<Rigidbody> m_Body; // a component of its own: it can go first
    glm::vec3 m_MoveDirection{0.0f};
    float m_Force = 0.0f;
    bool m_IsMoving = false;
};
