#pragma once
// Registers the upgrade types with the scene loader.

void RegisterUpgradeTypes();
