#include "control/LookAtCamera.h"

#include "platform/core/Math.h"
#include "platform/data/Fields.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneNode.h"

void LookAtCamera::Describe(Fields<LookAtCamera>& f)
{
    f.Inject("m_MainCamera", &LookAtCamera::m_MainCamera, "main");
}

void LookAtCamera::LateUpdate()
{
    glm::vec3 d = Node().Position() - m_MainCamera->Node().Position();
    d.y = 0.0f;
    // Straight above or below the camera there is no horizontal direction to face; keep the last one.
    if (glm::dot(d, d) < 1e-12f)
        return;
    Node().SetRotation(Math::LookRotation(d, Math::UP));
}
