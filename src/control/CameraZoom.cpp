/*
 * Runs two independent effects on one camera: LateUpdate eases the field of view, while ZoomOut
 * and SetZoomToDefault move its local position. Start has to record that position before the first
 * ZoomOut, or the way back is lost.
 */
#include "control/CameraZoom.h"

#include "control/CharacterIOMovement.h"
#include "platform/data/Fields.h"
#include "platform/scene/Camera.h"

#include <algorithm>

void CameraZoom::Describe(Fields<CameraZoom>& f)
{
    f.Inject("m_Mover", &CameraZoom::m_Mover, "Astronaut")
        .Inject("m_Camera", &CameraZoom::m_Camera, "main")
        .Field("m_MinZoom", &CameraZoom::m_MinZoom)
        .Field("m_MaxZoom", &CameraZoom::m_MaxZoom)
        .Field("m_ZoomSpeed", &CameraZoom::m_ZoomSpeed)
        .Field("m_ShuttleZoomOutLevel", &CameraZoom::m_ShuttleZoomOutLevel)
        .Method("ZoomOut", &CameraZoom::ZoomOut)
        .Method("SetZoomToDefault", &CameraZoom::SetZoomToDefault);
}

void CameraZoom::Start()
{
    if (Camera* camera = m_Camera.Get())
        m_DefaultZoom = camera->Node().LocalPosition();
}

void CameraZoom::LateUpdate()
{
    Camera* camera = m_Camera.Get();
    const CharacterIOMovement* mover = m_Mover.Get();
    if (!camera || !mover)
        return;
    float goal = mover->IsMoving() ? m_MinZoom : m_MaxZoom;
    float t = std::clamp(m_ZoomSpeed * DeltaTime(), 0.0f, 1.0f);
    // Closes a share t of the gap each frame; t is at most 1, so it never passes the goal.
    camera->fieldOfView += (goal - camera->fieldOfView) * t;
}

void CameraZoom::ZoomOut()
{
    Camera* camera = m_Camera.Get();
    if (!camera)
        return;
    glm::vec3 p = camera->Node().LocalPosition();
    // From z = -20 with a level of 10, two calls give -30 and then -40; one SetZoomToDefault
    // undoes both.
    camera->Node().SetLocalPosition({p.x, p.y, p.z - m_ShuttleZoomOutLevel});
}

void CameraZoom::SetZoomToDefault()
{
    if (Camera* camera = m_Camera.Get())
        camera->Node().SetLocalPosition(m_DefaultZoom);
}
