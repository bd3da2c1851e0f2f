#pragma once
// Registers the camera components (follow, zoom, shake, minimap, billboards) with the scene loader.
void RegisterCameraTypes();
