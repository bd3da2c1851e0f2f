/*
 * Registers the component types the game uses, each under a name that matches its class. The
 * platform, control, camera and economy groups have registration functions of their own, called
 * first; the remaining types are listed one by one.
 */
#include "foundation/GameTypes.h"

#include "control/CameraTypes.h"
#include "control/ControlTypes.h"
#include "foundation/DropableResourcePool.h"
#include "foundation/GameController.h"
#include "foundation/GameInstaller.h"
#include "foundation/PoolManager.h"
#include "foundation/PoolParticle.h"
#include "platform/Fields.h"
#include "platform/PlatformTypes.h"
#include "player/DropableResource.h"
#include "player/ObjectPositionSaver.h"
#include "presentation/DeathPopup.h"
#include "presentation/ShuttlePopup.h"
#include "resources/EconomyTypes.h"
#include "services/SocialSdkInitializer.h"
#include "ship/Spaceship.h"

void RegisterGameTypes()
{
    RegisterPlatformTypes();
    RegisterControlTypes();
    RegisterCameraTypes();
    RegisterEconomyTypes();
    RegisterType<GameInstaller>("GameInstaller");
    RegisterType<GameController>("GameController");
    // The pool types are listed here directly and RegisterFoundationTypes is not called, so a type
    // added only there does not reach this list.
    RegisterType<PoolManager>("PoolManager");
    RegisterType<PoolParticle>("PoolParticle");
    RegisterType<DropableResourcePool>("DropableResourcePool");
    RegisterType<SocialSdkInitializer>("SocialSdkInitializer");
    RegisterType<DeathPopup>("DeathPopup");
    RegisterType<ShuttlePopup>("ShuttlePopup");
    RegisterType<DropableResource>("DropableResource");
    RegisterType<ObjectPositionSaver>("ObjectPositionSaver");
    RegisterType<Spaceship>("Spaceship");
}
