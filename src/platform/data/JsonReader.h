#pragma once
// A single-pass reader for the common case of game data: well-formed JSON, read straight into the
// document, several times faster than the library's own character-by-character lexer.
//
// It accepts only text the library accepts too, and builds the very document the library would (the same
// kinds of number, the later of two equal keys). Whatever it is not sure of — any error, a byte order
// mark, a number the library reads differently or refuses, nesting deeper than MAX_JSON_DEPTH — it leaves
// to the library by returning false, so that the caller's error messages stay the library's.

#include <nlohmann/json.hpp>

#include <string_view>

// Fills `out` and returns true when `text` is JSON this reader is sure of; returns false otherwise, with
// `out` in no particular state.
bool ReadJsonQuickly(std::string_view text, nlohmann::json& out);

// Frees what `document` holds, leaves first, and leaves it null. The library's own destructor first moves the
// items of every list and object into a new list of their own, which for a level costs a third as much as
// reading it.
void FreeJson(nlohmann::json& document);
