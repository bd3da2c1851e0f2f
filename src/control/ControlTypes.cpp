/*
 * Registers six component classes, each under a string name. The strings are independent of the
 * C++ names, so renaming a class in code alone does not change the name it is registered under.
 */
#include "control/ControlTypes.h"

#include "control/CharacterAnimationBehaviour.h"
#include "control/CharacterIOInput.h"
#include "control/CharacterIOMovement.h"
#include "control/CharacterInput.h"
#include "control/Joystick.h"
#include "control/PlayFieldBounds.h"
#include "platform/data/Fields.h"

void RegisterControlTypes()
{
    RegisterType<Joystick>("Joystick");
    RegisterType<CharacterIOMovement>("CharacterIOMovement");
    RegisterType<CharacterInput>("CharacterInput");
    RegisterType<CharacterIOInput>("CharacterIOInput");
    RegisterType<PlayFieldBounds>("PlayFieldBounds");
    RegisterType<CharacterAnimationBehaviour>("CharacterAnimationBehaviour");
}
