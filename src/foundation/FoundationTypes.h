#pragma once
// Registers the pools' component types with the scene loader.

void RegisterFoundationTypes();
