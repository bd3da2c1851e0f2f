#pragma once
// Registers the popups and the cutscenes with the scene loader.

void RegisterPresentationTypes();
