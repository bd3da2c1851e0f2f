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
    Player* player = m_Player.Get();
    if (!player)
        return;
    CharacterMovement = player->GetComponent<CharacterIOMovement>();
    SceneNode* focus = player->CameraFocus();
    Node().SetPosition((focus ? focus->Position() : player->Node().Position()) + m_Offset);
}

glm::vec3 CameraFollow::FollowedPoint(const Player& player) const
{
    SceneNode* focus = player.CameraFocus();
    // Without a mover the astronaut counts as standing.
    const CharacterIOMovement* mover = CharacterMovement.Get();
    bool moving = mover && mover->IsMoving();
    return moving && focus ? focus->Position() : player.Node().Position();
}

void CameraFollow::LateUpdate()
{
    const Player* player = m_Player.Get();
    if (!player)
        return;
    glm::vec3 target = FollowedPoint(*player) + m_Offset;
    glm::vec3 current = Node().Position();
    float t = std::clamp(m_Speed * DeltaTime(), 0.0f, 1.0f);
    Node().SetPosition(current + (target - current) * t);
}
