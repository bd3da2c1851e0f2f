#pragma once
// The built-in sprites drawn in code: shapes for the UI, soft dots for particles and one icon per
// resource kind with the same silhouette as the kind's node, so kinds differ without colour too.

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

// size x size RGBA pixels, rows from the top; an unknown name gives a white square.
std::vector<uint8_t> DrawSprite(std::string_view name, int size);

// The colour of a resource kind's ore ("IRON", "GOLD", ...); white for an unknown kind.
glm::vec4 ResourceKindColor(std::string_view kind);
