#pragma once
// Text from outside the game (names and keys in scene files, saves, scripts) as it may be echoed in a
// one-line error or log line.

#include <string>
#include <string_view>

// `text` with every control character written as an escape: a newline as \n, a carriage return as \r, a
// tab as \t, any other as \xHH. Everything else, including UTF-8, stays as it is.
std::string EscapeControlCharacters(std::string_view text);
