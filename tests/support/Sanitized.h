#pragma once
// Whether this test program is built with AddressSanitizer (the sanitize preset), for the process-level
// tests that play minutes of game time and run in the release build only.

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SANITIZED = true;
#else
inline constexpr bool SANITIZED = false;
#endif
