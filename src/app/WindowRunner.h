#pragma once
// The game in an SDL2 window with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES is missing):
// mouse and first touch as the pointer, keys, real frame time (or a fixed one for --frames runs),
// pause and resume from the app's background and foreground events, a save on the way out, and
// --screenshot after --frames N.

#include "app/Options.h"

#include <filesystem>

// The process exit status. With no display it prints one line saying so and how to run headless.
int RunWindow(const GameOptions& options);
// SDL's preference folder of the game (made if missing), or GameSession::DefaultSaveDir() if SDL has none.
std::filesystem::path SdlPrefPath();
