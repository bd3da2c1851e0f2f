#pragma once
// Registers the inventory, the resource nodes, mining and its labels with the scene loader.
void RegisterEconomyTypes();
