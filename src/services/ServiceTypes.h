#pragma once
// Registers the services' component types with the scene loader.

void RegisterServiceTypes();
