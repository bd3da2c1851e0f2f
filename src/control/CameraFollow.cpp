#include "control/CameraFollow.h"

#include "control/CharacterIOMovement.h"
#include "platform/data/Fields.h"

#include <algorithm>

void CameraFollow::Describe(Fields<CameraFollow>& f)
{
    f.Inject("m_Mover", &CameraFollow::m_Mover, "Astronaut")
        .Inject("m_Focus", &CameraFollow::m_Focus, "CameraFocus")
        .Field("m_Speed", &CameraFollow::m_Speed)
        .Field("m_Offset", &CameraFollow::m_Offset);
}

void CameraFollow::Start()
{
    Node().SetPosition(m_Focus->Position() + m_Offset);
}

glm::vec3 CameraFollow::FollowedPoint() const
{
    return m_Mover->IsMoving() ? m_Focus->Position() : m_Mover->Node().Position();
}

void CameraFollow::LateUpdate()
{
    glm::vec3 target = FollowedPoint() + m_Offset;
    glm::vec3 current = Node().Position();
    float t = std::clamp(m_Speed * DeltaTime(), 0.0f, 1.0f);
    Node().SetPosition(current + (target - current) * t);
}
