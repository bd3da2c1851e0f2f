#pragma once
// Registers the joystick, the mover and the character input with the scene loader.
void RegisterControlTypes();
