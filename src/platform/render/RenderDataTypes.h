#pragma once
// Registers the render-data components (meshes, materials, lines, particles, sprites, labels).
void RegisterRenderDataTypes();
