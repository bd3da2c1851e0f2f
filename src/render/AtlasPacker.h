#pragma once
// Places rectangles into a texture atlas row by row (a shelf packer): simple, and plenty for a few
// hundred glyphs and sprites.

#include <glm/glm.hpp>

#include <optional>

class AtlasPacker
{
  public:
    AtlasPacker(int width, int height, int padding = 2) : m_Width(width), m_Height(height), m_Padding(padding)
    {
    }

    // The top-left corner for a w x h rectangle, or nothing when the atlas is full.
    std::optional<glm::ivec2> Pack(int w, int h);

  private:
    int m_Width;
    int m_Height;
    int m_Padding;
    int m_X = 0;
    int m_Y = 0;
    int m_RowHeight = 0;
};
