#pragma once
// Connects the floating joystick to the astronaut's mover, or to a boarded vehicle's mover: the
// joystick's right is world +x, its up world +z.

#include "platform/core/Handle.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class CharacterIOMovement;
class Joystick;
class JoystickEvent;

class CharacterInput : public Component
{
  public:
    // The two constraint sets of boarding: the passenger is carried, the driven body stays on the ground.
    static constexpr RigidbodyConstraints ALL_FROZEN = RigidbodyConstraints::FreezeAll;
    static constexpr RigidbodyConstraints GROUND_MODE =
        RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;

    static void Describe(Fields<CharacterInput>& f);

    // Hands the joystick to a vehicle's mover (given) or back to the astronaut (none).
    void ChangeVehicle(CharacterIOMovement* vehicle);

    CharacterIOMovement* CharacterMovement() const;
    CharacterIOMovement* VehicleMovement() const { return m_VehicleMovement.Get(); }

    void Start() override;

  private:
    void MoveCharacter(const JoystickEvent& joystickEvent);
    void StopCharacter();

    Handle<CharacterIOMovement> m_CharacterMovement;
    // A handle: the vehicle can be destroyed while it is being driven; the joystick then drives the
    // astronaut again.
    Handle<CharacterIOMovement> m_VehicleMovement;
    Handle<Joystick> m_Joystick;
};
