/*
 * Ties the ship's component classes to text names in a single call, which has to run before a
 * scene that uses these names is loaded.
 */
#include "ship/ShipTypes.h"

#include "platform/data/Fields.h"
#include "ship/CostArea.h"
#include "ship/EngineAnimatorController.h"
#include "ship/MarkerShip.h"
#include "ship/PlayerHelmet.h"
#include "ship/ResourcePile.h"
#include "ship/ResourcePileItem.h"
#include "ship/Room.h"
#include "ship/RoomAnalytics.h"
#include "ship/RoomItem.h"
#include "ship/ShipSounds.h"
#include "ship/SpaceShuttle.h"
#include "ship/Spaceship.h"
#include "ship/SpaceshipDoor.h"
#include "ship/SpaceshipProgressionBar.h"
#include "ship/StashArea.h"

void RegisterShipTypes()
{
    // The string, not the C++ class name, is the key: renaming a class must leave its string
    // alone, or data using the old name no longer finds it. LevelStashAreas has no entry because
    // it is no component, just plain data inside a Spaceship field.
    RegisterType<Spaceship>("Spaceship");
    RegisterType<SpaceshipProgressionBar>("SpaceshipProgressionBar");
    RegisterType<SpaceshipDoor>("SpaceshipDoor");
    RegisterType<StashArea>("StashArea");
    RegisterType<ResourcePileItem>("ResourcePileItem");
    RegisterType<ResourcePile>("ResourcePile");
    RegisterType<EngineAnimatorController>("EngineAnimatorController");
    RegisterType<Room>("Room");
    RegisterType<RoomItem>("RoomItem");
    RegisterType<RoomAnalytics>("RoomAnalytics");
    RegisterType<CostArea>("CostArea");
    RegisterType<SpaceShuttle>("SpaceShuttle");
    RegisterType<ShipSounds>("ShipSounds");
    RegisterType<PlayerHelmet>("PlayerHelmet");
    RegisterType<MarkerShip>("MarkerShip");
}
