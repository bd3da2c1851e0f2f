#pragma once
// Registers the ship's types with the scene loader.

void RegisterShipTypes();
