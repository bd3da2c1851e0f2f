#pragma once
// Registers the user-interface components (images, buttons, ...) with the scene loader.
void RegisterUiTypes();
