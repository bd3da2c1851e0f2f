/*
 * Turns a tracked world position into the place, angle and visibility of a canvas marker. Awake
 * hides the marker, Start looks up its RectTransform and the main camera, and Update then does the
 * work each frame from whatever StartTracking last stored. Update works in two spaces: raw screen
 * points give the pivot's angle, while ToMarkerSpace converts to centred reference units for
 * placing and clamping. The target is held through its object's handle, so a destroyed target
 * reads as nothing tracked.
 */
#include "ship/MarkerBase.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "player/Player.h"

#include <algorithm>
#include <cmath>

void MarkerBase::Awake()
{
    if (!m_Marker)
    {
        Log::Error("Component {} on '{}' needs m_Marker, the marker object on the canvas.", TypeName(),
                   Object().Name());
        return;
    }
    m_Marker->SetActive(false);
}

void MarkerBase::Start()
{
    Marker = m_Marker ? m_Marker->GetComponent<RectTransform>() : nullptr;
    MainCamera = Camera::Main(GetScene());
    if (m_Marker && !Marker)
        Log::Error("Component {} on '{}': the marker '{}' needs a RectTransform.", TypeName(),
                   Object().Name(), m_Marker->Name());
}

// Leaves the marker's visibility alone: the next Update decides whether to show it. Passing null
// clears the target but, unlike StopTracking, does not hide the marker.
void MarkerBase::StartTracking(SceneNode* node)
{
    TrackedObject = node ? &node->Object() : nullptr;
}

void MarkerBase::StopTracking()
{
    TrackedObject = nullptr;
    if (m_Marker)
        m_Marker->SetActive(false);
}

SceneNode* MarkerBase::Tracked() const
{
    SceneObject* o = TrackedObject.Get();
    return o ? &o->Node() : nullptr;
}

bool MarkerBase::IsOnScreen(const glm::vec3& worldPoint) const
{
    const Camera* camera = MainCamera.Get();
    return camera && IsOnScreen(glm::vec2(camera->WorldToViewportPoint(worldPoint)));
}

bool MarkerBase::IsOnScreen(const glm::vec2& v)
{
    return v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
}

namespace
{
// Never past `high`, then never below `low`: a marker wider than the screen stays at the low edge
// rather than making the clamp undefined.
float Clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

// Undoes the letterboxing: the smaller axis ratio is the scale, and half of the leftover space is
// the frame's origin. On a 1080 x 2400 screen the scale is 1 and the origin (0, 240), so the
// screen point (540, 1200) becomes (540, 960) in the frame and (0, 0) in marker space.
glm::vec2 MarkerBase::ToMarkerSpace(glm::vec3 screenPoint) const
{
    const glm::vec2 reference = Canvas::REFERENCE_RESOLUTION;
    const glm::vec2 screen = GetEngine().ScreenSize();
    float scale = std::min(screen.x / reference.x, screen.y / reference.y);
    // A screen size of zero would otherwise lead to a division by zero below.
    scale = scale > 0.0f ? scale : 1.0f;
    const glm::vec2 frameOrigin = (screen - reference * scale) * 0.5f;
    const glm::vec2 inFrame = (glm::vec2(screenPoint) - frameOrigin) / scale;
    return inFrame - glm::vec2(c_ScreenWidthHalf, c_ScreenHeightHalf);
}

Player* MarkerBase::GetPlayer() const
{
    return m_Player.Get();
}

void MarkerBase::Update()
{
    SceneNode* tracked = Tracked();
    const Camera* camera = MainCamera.Get();
    const Player* player = m_Player.Get();
    // Marker is a component of m_Marker's object, so testing it also covers the uses of m_Marker
    // below.
    if (!tracked || !camera || !player || !Marker)
        return;
    glm::vec3 target = tracked->Position();
    const glm::vec3 astronaut = player->Node().Position();
    // The distance is above 30 here, so the vector being normalised cannot have zero length.
    if (glm::distance(astronaut, target) > MAX_TARGET_DISTANCE)
        target = astronaut + MAX_TARGET_DISTANCE * glm::normalize(target - astronaut);

    const glm::vec3 sp = camera->WorldToScreenPoint(target);
    const glm::vec3 sa = camera->WorldToScreenPoint(astronaut);
    // Tests the shortened target, the same point that places the marker.
    const bool onScreen = IsOnScreen(target);

    // With the target straight above the astronaut on screen, atan2 gives 90 and the pivot stays
    // at 0; with it straight to the right, atan2 gives 0 and the pivot turns to -90.
    if (m_MarketPivot)
        m_MarketPivot->SetLocalEulerAngles(
            {0.0f, 0.0f, std::atan2(sp.y - sa.y, sp.x - sa.x) * Math::RAD2DEG - 90.0f});

    const glm::vec2 p = ToMarkerSpace(sp);
    const float halfW = Marker->Width() / 2.0f, halfH = Marker->Height() / 2.0f;
    // The limits keep the whole marker in view, assuming a centred pivot: one 100 wide has a half
    // width of 50, so x stays within -490 to 490.
    const float x = Clamp(p.x, halfW - c_ScreenWidthHalf, c_ScreenWidthHalf - halfW);
    const float y = Clamp(p.y, halfH - c_ScreenHeightHalf, c_ScreenHeightHalf - halfH);
    m_Marker->Node().SetLocalPosition({x, y, 0.0f});
    m_Marker->SetActive(!onScreen);
}
