/*
 * Fits a view of fixed aspect into a window, trying full width before full height, and maps window
 * points into that view.
 */
#include "render/Letterbox.h"

#include <algorithm>
#include <cmath>

PixelRect FitLetterbox(int windowWidth, int windowHeight, float aspect)
{
    if (windowWidth <= 0 || windowHeight <= 0 || aspect <= 0.0f)
        return {};
    int width = windowWidth;
    int height = static_cast<int>(std::lround(width / aspect));
    if (height > windowHeight)
    {
        // At 9:16 a 1920 x 1080 window would need 3413 rows, so height becomes 1080 and width 608,
        // with X at 656.
        height = windowHeight;
        width = std::max(1, static_cast<int>(std::lround(height * aspect)));
    }
    height = std::max(1, height);
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

glm::vec2 WindowToGameScreen(glm::vec2 windowPoint, const PixelRect& view, int windowHeight)
{
    glm::vec2 p(windowPoint.x - static_cast<float>(view.X),
                static_cast<float>(windowHeight) - windowPoint.y - static_cast<float>(view.Y));
    return glm::clamp(p, glm::vec2(0.0f),
                      glm::vec2(static_cast<float>(view.Width), static_cast<float>(view.Height)));
}
