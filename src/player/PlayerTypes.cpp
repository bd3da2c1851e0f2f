/*
 * Ties each class to the text name it is registered under, one RegisterType call per type. The
 * class headers are included because the template is instantiated with every one of these types.
 */
#include "player/PlayerTypes.h"

#include "platform/data/Fields.h"
#include "player/BreathingSystem.h"
#include "player/BreathingSystemAnimationBehaviour.h"
#include "player/DropableResource.h"
#include "player/DropableResourcePool.h"
#include "player/GodHandAnimationBehaviour.h"
#include "player/ObjectPositionSaver.h"
#include "player/Player.h"
#include "player/PlayerAnimationBehaviour.h"
#include "player/PlayerBackpack.h"
#include "player/PlayerFXController.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "player/PlayerResourceDroper.h"
#include "player/PlayerSounds.h"
#include "player/PlayerSpawner.h"
#include "player/PlayerUIManager.h"

// Has to run before a scene that uses these types is loaded. Each string repeats its class name
// but is separate from it: renaming a class leaves the string as it was, while changing a string
// breaks data that still uses the old one. A new type needs its header above and a line here.
void RegisterPlayerTypes()
{
    RegisterType<Player>("Player");
    RegisterType<PlayerSpawner>("PlayerSpawner");
    RegisterType<PlayerFXController>("PlayerFXController");
    RegisterType<PlayerBackpack>("PlayerBackpack");
    RegisterType<PlayerUIManager>("PlayerUIManager");
    RegisterType<PlayerOxygen>("PlayerOxygen");
    RegisterType<PlayerLife>("PlayerLife");
    RegisterType<BreathingSystem>("BreathingSystem");
    RegisterType<BreathingSystemAnimationBehaviour>("BreathingSystemAnimationBehaviour");
    RegisterType<GodHandAnimationBehaviour>("GodHandAnimationBehaviour");
    RegisterType<DropableResource>("DropableResource");
    RegisterType<ObjectPositionSaver>("ObjectPositionSaver");
    RegisterType<DropableResourcePool>("DropableResourcePool");
    RegisterType<PlayerResourceDroper>("PlayerResourceDroper");
    RegisterType<PlayerSounds>("PlayerSounds");
    RegisterType<PlayerAnimationBehaviour>("PlayerAnimationBehaviour");
}
