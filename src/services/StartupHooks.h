#pragma once
// The static hooks the engine runs once per launch, after the first scene has loaded.

class Engine;

void AnalyticsInitializer();
void VibrationInitializer();
// Registers every load-time hook of the game with the engine.
void AddGameLoadHooks(Engine& engine);
