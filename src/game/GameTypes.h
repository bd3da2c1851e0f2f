#pragma once
// Registers every component and data-asset type of the game under its name in scene files.

void RegisterGameTypes();
