#pragma once
// The names of the clips the sound bank makes at start-up; game code asks for sounds by these.

namespace Sounds
{
inline constexpr const char* LASER_HUM = "laser_hum";               // loop, while mining
inline constexpr const char* HIT_TICK = "hit_tick";                 // each mining hit
inline constexpr const char* PLUS_POP = "plus_pop";                 // the "+N" label of a hit
inline constexpr const char* PICKUP = "pickup";                     // a dropped resource picked up
inline constexpr const char* STASH_DRIP = "stash_drip";             // one unit paid into a stash area
inline constexpr const char* UNLOCK_FANFARE = "unlock_fanfare";     // a stash area unlocked
inline constexpr const char* LEVEL_UP_FANFARE = "level_up_fanfare"; // the ship rose a level
inline constexpr const char* UPGRADE_BOUGHT = "upgrade_bought";
inline constexpr const char* SHUTTLE_THRUSTER = "shuttle_thruster"; // loop, while the shuttle moves
inline constexpr const char* DOOR_OPEN = "door_open";
inline constexpr const char* DOOR_CLOSE = "door_close";
inline constexpr const char* OXYGEN_ALARM = "oxygen_alarm"; // one beep; repeated with the pulse
inline constexpr const char* HEARTBEAT = "heartbeat";       // one beat of the extra time
inline constexpr const char* DEATH = "death";
inline constexpr const char* REVIVAL = "revival";
inline constexpr const char* UI_CLICK = "ui_click";
inline constexpr const char* AMBIENT_MUSIC = "ambient_music"; // loop, on the music bus
} // namespace Sounds
