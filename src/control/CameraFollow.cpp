/*
 * Places the camera holder at its offset from the player in Start, then closes part of the
 * remaining gap in every late step. Start already reads m_Player, so the injection must come
 * first.
 */
#include "control/CameraFollow.h"

#include "control/CharacterIOMovement.h"
#include "platform/data/Fields.h"
#include "player/Player.h"

#include <algorithm>

void CameraFollow::Describe(Fields<CameraFollow>& f)
{
    f.Inject("m_Player", &CameraFollow::m_Player)
        .Field("m_Speed", &CameraFollow::m_Speed)
        .Field("m_Offset", &CameraFollow::m_Offset);
}

void CameraFollow::Start()
{
    CharacterMovement = m_Player->GetComponent<CharacterIOMovement>();
    SceneNode* focus = m_Player->CameraFocus();
    Node().SetPosition((focus ? focus->Position() : m_Player->Node().Position()) + m_Offset);
}

glm::vec3 CameraFollow::FollowedPoint() const
{
    SceneNode* focus = m_Player->CameraFocus();
    // Without a mover the astronaut counts as standing.
    bool moving = CharacterMovement && CharacterMovement->IsMoving();
    return moving && focus ? focus->Position() : m_Player->Node().Position();
}

void CameraFollow::LateUpdate()
{
    glm::vec3 target = FollowedPoint() + m_Offset;
    glm::vec3 current = Node().Position();
    // At speed 5, a 0.02 s frame covers a tenth of the gap; from 0.2 s on the clamp lands on the
    // target instead of overshooting.
    float t = std::clamp(m_Speed * DeltaTime(), 0.0f, 1.0f);
    Node().SetPosition(current + (target - current) * t);
}
