#pragma once
// Registers the economy's components and data assets: player, inventory, nodes, mining, upgrades, story.
void RegisterEconomyTypes();
