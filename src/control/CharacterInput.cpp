/*
 * Start subscribes to the joystick, and each report then goes to one mover: the vehicle's while
 * its handle is live, otherwise the character's own. ChangeVehicle switches that target and sets
 * the body constraints to match. The vehicle handle is the only record of boarding, so emptying it
 * gives control back to the character.
 */
#include "control/CharacterInput.h"

#include "control/CharacterIOMovement.h"
#include "control/Joystick.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"

void CharacterInput::Describe(Fields<CharacterInput>& f)
{
    f.Field("m_Joystick", &CharacterInput::m_Joystick);
}

CharacterIOMovement* CharacterInput::CharacterMovement() const
{
    return m_CharacterMovement.Get();
}

void CharacterInput::Start()
{
    m_CharacterMovement = GetComponent<CharacterIOMovement>();
    if (!m_CharacterMovement)
        Log::Error("CharacterInput on '{}' needs a CharacterIOMovement on the same object; add one in the "
                   "scene file.",
                   Object().Name());
    if (!m_Joystick)
    {
        Log::Error("CharacterInput on '{}' has no m_Joystick; name the joystick in the scene file.",
                   Object().Name());
        // Leaves before the subscriptions, which would go through the empty handle.
        return;
    }
    m_Joystick->OnActive.Subscribe<&CharacterInput::MoveCharacter>(this);
    m_Joystick->OnStopped.Subscribe<&CharacterInput::StopCharacter>(this);
}

void CharacterInput::MoveCharacter(const JoystickEvent& joystickEvent)
{
    const glm::vec3 dir(joystickEvent.axis.x, 0.0f, joystickEvent.axis.y);
    if (CharacterIOMovement* vehicle = m_VehicleMovement.Get())
    {
        // Has to come before RunTowards, which ignores the direction while CanMove is false. A
        // lock on the vehicle's mover therefore lasts only until the next joystick report.
        vehicle->CanMove = true;
        vehicle->RunTowards(dir, joystickEvent.force);
    }
    else if (m_CharacterMovement)
        m_CharacterMovement->RunTowards(dir, joystickEvent.force);
}

void CharacterInput::StopCharacter()
{
    if (CharacterIOMovement* vehicle = m_VehicleMovement.Get())
        vehicle->Stop();
    else if (m_CharacterMovement)
        m_CharacterMovement->Stop();
}

namespace
{
void Constrain(Component* mover, RigidbodyConstraints constraints)
{
    // The body is looked up from the mover, so a null mover or one without a body changes nothing.
    if (Rigidbody* body = mover ? mover->GetComponent<Rigidbody>() : nullptr)
        body->SetConstraints(constraints);
}
} // namespace

void CharacterInput::ChangeVehicle(CharacterIOMovement* vehicle)
{
    Rigidbody* own = GetComponent<Rigidbody>();
    if (vehicle)
    {
        if (own)
            own->SetConstraints(ALL_FROZEN);
        Constrain(vehicle, GROUND_MODE);
    }
    else
    {
        if (own)
            own->SetConstraints(GROUND_MODE);
        // Has to run before the assignment below, while the member still refers to the vehicle
        // being left.
        Constrain(m_VehicleMovement.Get(), ALL_FROZEN); // leaving without a vehicle: nothing to freeze
    }
    m_VehicleMovement = vehicle;
}
