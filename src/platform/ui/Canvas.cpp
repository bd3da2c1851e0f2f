/*
 * Converts between window pixels, canvas units and world points, and tests points against
 * rectangles. A hit test goes from ScreenToLocalPoint through ScreenToWorldPoint into the
 * rectangle's own space, where RectTransform::Contains can decide. Screen-space modes pass through
 * the letterboxed reference frame; world-space mode follows a ray from the view camera. Both
 * components attach to the RenderRegistry in Awake and detach in OnDestroy; a canvas is also added
 * and removed as it is enabled and disabled.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

// The names stand in the same order as the enumerators; keep the two lists in step.
template <> struct EnumNames<Canvas::RenderMode>
{
    static constexpr std::array Names{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
};

void RectTransform::Describe(Fields<RectTransform>& f)
{
    f.Field("sizeDelta", &RectTransform::sizeDelta).Field("pivot", &RectTransform::pivot);
}

void RectTransform::Awake()
{
    RenderRegistry::Of(GetScene()).Attach(*this);
}
void RectTransform::OnDestroy()
{
    RenderRegistry::Of(GetScene()).Detach(*this);
}

bool RectTransform::Contains(glm::vec2 local) const
{
    // The pivot is the fraction of the size that sits at the local origin: 100 x 100 with pivot
    // (0.5, 0.5) spans -50 to 50, with pivot (0, 0) it spans 0 to 100. Points on the edges count
    // as inside.
    glm::vec2 min = -pivot * sizeDelta;
    glm::vec2 max = min + sizeDelta;
    return local.x >= min.x && local.y >= min.y && local.x <= max.x && local.y <= max.y;
}

void Canvas::Describe(Fields<Canvas>& f)
{
    f.Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance);
}

void Canvas::Awake()
{
    RenderRegistry::Of(GetScene()).Attach(*this);
}
void Canvas::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void Canvas::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}
void Canvas::OnDestroy()
{
    RenderRegistry::Of(GetScene()).Detach(*this);
}

Canvas* Canvas::Find(const SceneObject& object)
{
    return object.GetComponentInParent<Canvas>();
}

float Canvas::ScaleFactor() const
{
    glm::vec2 screen = GetEngine().ScreenSize();
    // The smaller ratio lets the whole frame fit: a 1080 x 2400 window gives min(1, 1.25) = 1,
    // leaving 480 spare pixels in height, so FrameOrigin is (0, 240).
    float s = std::min(screen.x / REFERENCE_RESOLUTION.x, screen.y / REFERENCE_RESOLUTION.y);
    // A window with no area would give 0, which ScreenToCanvasPoint divides by.
    return s > 0.0f ? s : 1.0f;
}

glm::vec2 Canvas::FrameOrigin() const
{
    return (GetEngine().ScreenSize() - REFERENCE_RESOLUTION * ScaleFactor()) * 0.5f;
}

glm::vec2 Canvas::ScreenToCanvasPoint(glm::vec2 screen) const
{
    return (screen - FrameOrigin()) / ScaleFactor() - REFERENCE_RESOLUTION * 0.5f;
}

glm::vec2 Canvas::CanvasToScreenPoint(glm::vec2 canvasPoint) const
{
    return (canvasPoint + REFERENCE_RESOLUTION * 0.5f) * ScaleFactor() + FrameOrigin();
}

const Camera* Canvas::ViewCamera() const
{
    return worldCamera ? worldCamera : Camera::Main(GetScene());
}

std::optional<glm::vec3> Canvas::ScreenToWorldPoint(const SceneNode& rect, glm::vec2 screen) const
{
    // Uses the canvas's own plane at z = 0; the position of `rect` plays no part here.
    if (renderMode != RenderMode::WorldSpace)
        return Node().TransformPoint(glm::vec3(ScreenToCanvasPoint(screen), 0.0f));
    const Camera* camera = ViewCamera();
    if (!camera)
        return std::nullopt;
    glm::vec3 from = camera->Node().Position();
    // Any point along the ray will do: `dir` is not normalised, and t counts in lengths of it.
    glm::vec3 through = camera->ScreenToWorldPoint(glm::vec3(screen, 1.0f));
    glm::vec3 dir = through - from;
    glm::vec3 normal = rect.Forward();
    float facing = glm::dot(dir, normal);
    // The ray runs almost parallel to the plane, so the division below would blow up.
    if (std::abs(facing) < 1e-7f)
        return std::nullopt;
    float t = glm::dot(rect.Position() - from, normal) / facing;
    if (t < 0.0f)
        return std::nullopt; // the plane is behind the camera
    return from + dir * t;
}

std::optional<glm::vec2> Canvas::ScreenToLocalPoint(const SceneNode& rect, glm::vec2 screen) const
{
    std::optional<glm::vec3> world = ScreenToWorldPoint(rect, screen);
    if (!world)
        return std::nullopt;
    // The z dropped here is about 0 for a world-space hit, which lies on the rectangle's plane; in
    // screen space it is the rectangle's depth offset from the canvas.
    glm::vec3 local = rect.InverseTransformPoint(*world);
    return glm::vec2(local.x, local.y);
}

glm::vec2 Canvas::WorldToScreenPoint(const glm::vec3& world) const
{
    if (renderMode != RenderMode::WorldSpace)
        return CanvasToScreenPoint(glm::vec2(Node().InverseTransformPoint(world)));
    const Camera* camera = ViewCamera();
    return camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(0.0f);
}
