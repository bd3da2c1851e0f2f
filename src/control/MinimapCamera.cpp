/*
 * Follow runs at Start and at each Update, changing only the node's position; its rotation stays
 * as set elsewhere.
 */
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
    glm::vec3 player = m_Player->Node().Position();
    Node().SetPosition({player.x, Node().Position().y, player.z});
}
