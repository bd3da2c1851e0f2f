#pragma once
// Registers the animation components (animator parameters) with the scene loader.
void RegisterAnimationTypes();
