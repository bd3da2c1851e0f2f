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
    m_DefaultZoom = m_Camera->Node().LocalPosition();
}

void CameraZoom::LateUpdate()
{
    float goal = m_Mover->IsMoving() ? m_MinZoom : m_MaxZoom;
    float t = std::clamp(m_ZoomSpeed * DeltaTime(), 0.0f, 1.0f);
    m_Camera->fieldOfView += (goal - m_Camera->fieldOfView) * t;
}

void CameraZoom::ZoomOut()
{
    glm::vec3 p = m_Camera->Node().LocalPosition();
    m_Camera->Node().SetLocalPosition({p.x, p.y, p.z - m_ShuttleZoomOutLevel});
}

void CameraZoom::SetZoomToDefault()
{
    m_Camera->Node().SetLocalPosition(m_DefaultZoom);
}
