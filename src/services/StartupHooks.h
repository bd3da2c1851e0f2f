#pragma once
// The static hooks the engine runs once per launch, after the first scene has loaded; each works on the
// engine that runs it.

class Engine;

void AnalyticsInitializer(Engine& engine);
void VibrationInitializer(Engine& engine);
// Registers every load-time hook of the game with the engine.
void AddGameLoadHooks(Engine& engine);
