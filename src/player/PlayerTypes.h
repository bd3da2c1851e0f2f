#pragma once
// Registers the astronaut's component and data-asset types with the scene loader.

void RegisterPlayerTypes();
