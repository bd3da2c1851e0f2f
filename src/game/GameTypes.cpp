/*
 * Gathers the type registration of the whole game in a single function: it calls the registration
 * function of each subsystem, then registers the components of the game folder itself.
 */
#include "game/GameTypes.h"

#include "control/CameraTypes.h"
#include "control/ControlTypes.h"
#include "foundation/FoundationTypes.h"
#include "game/EndingPanel.h"
#include "game/GameController.h"
#include "game/GameInstaller.h"
#include "game/HudGuard.h"
#include "platform/core/PlatformTypes.h"
#include "platform/data/Fields.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "resources/EconomyTypes.h"
#include "services/ServiceTypes.h"
#include "ship/ShipTypes.h"
#include "tutorial/TutorialTypes.h"
#include "upgrades/UpgradeTypes.h"

// The one place that knows every subsystem: each registers its own types.
void RegisterGameTypes()
{
    RegisterPlatformTypes();
    RegisterFoundationTypes();
    RegisterControlTypes();
    RegisterCameraTypes();
    RegisterPlayerTypes();
    RegisterEconomyTypes();
    RegisterShipTypes();
    RegisterUpgradeTypes();
    RegisterTutorialTypes();
    RegisterPresentationTypes();
    RegisterServiceTypes();
    // The string is the name scene files use for the type, so it has to stay the same when the C++
    // class is renamed, or existing scenes no longer match.
    RegisterType<GameInstaller>("GameInstaller");
    RegisterType<GameController>("GameController");
    RegisterType<HudGuard>("HudGuard");
    RegisterType<EndingPanel>("EndingPanel");
}
