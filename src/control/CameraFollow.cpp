/*
 * Start puts the node straight at the focus plus m_Offset, so the view does not glide in from
 * elsewhere; LateUpdate then closes part of the remaining gap each frame.
 */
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
    if (SceneNode* focus = m_Focus.Get())
        Node().SetPosition(focus->Position() + m_Offset);
}

void CameraFollow::LateUpdate()
{
    const CharacterIOMovement* mover = m_Mover.Get();
    const SceneNode* focus = m_Focus.Get();
    if (!mover || !focus)
        return;
    glm::vec3 followed = mover->IsMoving() ? focus->Position() : mover->Node().Position();
    glm::vec3 target = followed + m_Offset;
    glm::vec3 current = Node().Position();
    // Speed 5 at 0.02 s covers a tenth of the gap. The upper clamp keeps a long frame from
    // overshooting the target.
    float t = std::clamp(m_Speed * DeltaTime(), 0.0f, 1.0f);
    Node().SetPosition(current + (target - current) * t);
}
