#include "presentation/rotateObjectAnim.h"

#include "platform/data/Fields.h"

void rotateObjectAnim::Describe(Fields<rotateObjectAnim>& f)
{
    f.Field("objVel_RX", &rotateObjectAnim::objVel_RX)
        .Field("objVel_RY", &rotateObjectAnim::objVel_RY)
        .Field("objVel_RZ", &rotateObjectAnim::objVel_RZ);
}

void rotateObjectAnim::Update()
{
    const float dt = DeltaTime();
    // About its own axes: the step comes after the current rotation.
    const glm::quat step = Math::FromEuler({objVel_RX * dt, objVel_RY * dt, objVel_RZ * dt});
    Node().SetLocalRotation(Node().LocalRotation() * step);
}
