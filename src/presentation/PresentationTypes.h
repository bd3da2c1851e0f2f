#pragma once
// Registers the popups with the scene loader.

void RegisterPresentationTypes();
