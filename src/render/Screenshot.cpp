/*
 * Checks the dimensions and buffer length first, then passes tightly packed four-channel rows to
 * stb_image_write, reporting failure as false.
 */
#include "render/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width * height * 4))
        return false;
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}
