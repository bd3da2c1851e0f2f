/*
 * Moves a cursor along the current row, with padding left of and above each rectangle, and starts
 * a new row when the width runs out.
 */
#include "render/AtlasPacker.h"

#include <algorithm>

std::optional<glm::ivec2> AtlasPacker::Pack(int w, int h)
{
    if (w <= 0 || h <= 0 || w + m_Padding > m_Width)
        return std::nullopt;
    if (m_X + w + m_Padding > m_Width)
    {
        m_Y += m_RowHeight;
        m_X = 0;
        m_RowHeight = 0;
    }
    if (m_Y + h + m_Padding > m_Height)
        return std::nullopt;
    glm::ivec2 at(m_X + m_Padding, m_Y + m_Padding);
    m_X += w + m_Padding;
    m_RowHeight = std::max(m_RowHeight, h + m_Padding);
    return at;
}
