#pragma once
// RFC 4648 Base64: the standard alphabet with '=' padding.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

std::string Base64Encode(std::span<const uint8_t> bytes);
// Nullopt for anything the encoder would not have written: a character outside the alphabet, a length that is
// not a multiple of 4, misplaced padding, or non-zero bits under the padding.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);
