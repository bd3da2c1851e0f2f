#pragma once
// Fitting the game's 9:16 portrait view into any window: the largest centred rectangle of the game's
// aspect, with bars on the other sides; and mapping window points into it.

#include <glm/glm.hpp>

struct PixelRect
{
    int X = 0; // from the left
    int Y = 0; // from the bottom (GL's convention)
    int Width = 0;
    int Height = 0;
};

constexpr float GAME_ASPECT = 1080.0f / 1920.0f; // width over height

PixelRect FitLetterbox(int windowWidth, int windowHeight, float aspect = GAME_ASPECT);

// A point of the window (origin top-left, as SDL reports it) in the game's screen pixels (origin at the
// bottom-left of the letterboxed view), clamped to the view so a drag into the bars stays on its edge.
glm::vec2 WindowToGameScreen(glm::vec2 windowPoint, const PixelRect& view, int windowHeight);

// The scale from canvas units (1080 x 1920) to pixels of the view.
inline float CanvasScale(const PixelRect& view)
{
    return static_cast<float>(view.Width) / 1080.0f;
}
