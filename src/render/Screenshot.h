#pragma once
// Writing a frame to a PNG file.

#include <cstdint>
#include <filesystem>
#include <vector>

// RGBA rows from the top; false when the file cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba);
