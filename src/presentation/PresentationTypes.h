#pragma once
// Registers the popups, cutscenes, ship marker and small animators with the scene loader.

void RegisterPresentationTypes();
