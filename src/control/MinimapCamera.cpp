/*
 * Start and Update share the same Follow step, so the camera is in place before its first update;
 * the astronaut's handle is checked again each time.
 */
#include "control/MinimapCamera.h"

#include "platform/data/Fields.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"

void MinimapCamera::Describe(Fields<MinimapCamera>& f)
{
    f.Inject("m_Astronaut", &MinimapCamera::m_Astronaut, "Astronaut");
}

void MinimapCamera::Follow()
{
    SceneObject* astronaut = m_Astronaut.Get();
    if (!astronaut)
        return;
    glm::vec3 player = astronaut->Node().Position();
    Node().SetPosition({player.x, Node().Position().y, player.z});
}
