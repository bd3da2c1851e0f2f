#include "ship/ShipTypes.h"

#include "ship/SpaceShuttle.h"
#include "ship/Spaceship.h"
#include "platform/data/Fields.h"

void RegisterShipTypes()
{
    RegisterType<Spaceship>("Spaceship");
    RegisterType<SpaceShuttle>("SpaceShuttle");
}
