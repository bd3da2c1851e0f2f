#pragma once
// The user-interface model: a canvas laid out at the 1080 x 1920 reference resolution and the
// rectangles on it. Their behaviour (screen-to-canvas conversion, images, labels) grows with the UI.

#include "platform/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Camera;

class RectTransform : public Component
{
public:
    glm::vec2 sizeDelta{100.0f, 100.0f}; // width and height in canvas units
    glm::vec2 pivot{0.5f, 0.5f};

    static void Describe(Fields<RectTransform>& f);
    float Width() const { return sizeDelta.x; }
    float Height() const { return sizeDelta.y; }
};

class Canvas : public Component
{
public:
    enum class RenderMode
    {
        ScreenSpaceOverlay,
        ScreenSpaceCamera,
        WorldSpace
    };
    static constexpr glm::vec2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Camera* worldCamera = nullptr;
    float planeDistance = 100.0f;

    static void Describe(Fields<Canvas>& f);
};
