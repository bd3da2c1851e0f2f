#include "control/MinimapCamera.h"

#include "platform/data/Fields.h"
#include "platform/scene/SceneNode.h"
#include "player/Player.h"

void MinimapCamera::Describe(Fields<MinimapCamera>& f)
{
    f.Inject("m_Player", &MinimapCamera::m_Player);
}

void MinimapCamera::Follow()
{
    const Player* followed = m_Player.Get();
    if (!followed)
        return;
    glm::vec3 player = followed->Node().Position();
    Node().SetPosition({player.x, Node().Position().y, player.z});
}
