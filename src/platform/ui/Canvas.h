#pragma once
// The user-interface model: a canvas laid out at the 1080 x 1920 reference resolution and the
// rectangles on it.
//
// Canvas space: canvas units, origin at the canvas centre, x right, y up; the reference frame is
// letterboxed into the window (scaled uniformly to fit, centred). A screen-overlay canvas (and a
// screen-space camera canvas) maps screen pixels into that frame directly; a world-space canvas is a
// plane in the world seen through its camera (worldCamera, or the main camera when none is set).
// The canvas's scene node places canvas space in the world: canvas-local (x, y, 0) is the world point
// Node().TransformPoint({x, y, 0}); UI nodes below it are posed in that space.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <optional>

template <class T> class Fields;
class Camera;

// A rectangle of the UI: its size in canvas units around its node's local position.
class RectTransform : public Component
{
  public:
    glm::vec2 sizeDelta{100.0f, 100.0f}; // width and height in canvas units
    glm::vec2 pivot{0.5f, 0.5f};

    static void Describe(Fields<RectTransform>& f);
    void Awake() override;
    void OnDestroy() override;
    float Width() const { return sizeDelta.x; }
    float Height() const { return sizeDelta.y; }
    void SetSize(glm::vec2 size) { sizeDelta = size; }
    // Whether a point of this rectangle's local plane lies inside it.
    bool Contains(glm::vec2 local) const;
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
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The nearest canvas on the object or its parents, or null.
    static Canvas* Find(const SceneObject& object);

    // Window pixels per canvas unit, and where the reference frame sits in the window.
    float ScaleFactor() const;
    glm::vec2 FrameOrigin() const; // window pixels of the frame's bottom-left corner

    // Screen pixels (origin bottom-left) to canvas space and back, for screen-space canvases.
    glm::vec2 ScreenToCanvasPoint(glm::vec2 screen) const;
    glm::vec2 CanvasToScreenPoint(glm::vec2 canvasPoint) const;

    // The point of `rect`'s local (x, y) plane under a screen point: for screen-space canvases through
    // the reference frame, for world-space ones along the camera's ray (none when the ray misses the
    // plane). `rect` is the canvas's own node or a node below it.
    std::optional<glm::vec2> ScreenToLocalPoint(const SceneNode& rect, glm::vec2 screen) const;
    // The same point in world space.
    std::optional<glm::vec3> ScreenToWorldPoint(const SceneNode& rect, glm::vec2 screen) const;
    // Where a world point of the UI shows on the screen.
    glm::vec2 WorldToScreenPoint(const glm::vec3& world) const;

  private:
    const Camera* ViewCamera() const;
};
