#pragma once
// Registers the physics components (rigid bodies, colliders) with the scene loader.
void RegisterPhysicsTypes();
