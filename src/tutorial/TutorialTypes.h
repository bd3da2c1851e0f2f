#pragma once
// Registers the tutorial's types with the scene loader.

void RegisterTutorialTypes();
