#include "platform/physics/PhysicsTypes.h"

void RegisterPhysicsTypes() {}
