#pragma once
// Registers the engine layer's own component types (cameras, canvas, rectangles) under their scene names.

void RegisterPlatformTypes();
