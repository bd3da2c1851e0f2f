/*
 * Bobs a node up and down around the local position it had at Start.
 */
#include "presentation/cycleTYsinAnim.h"

#include "platform/data/Fields.h"

#include <cmath>

void cycleTYsinAnim::Describe(Fields<cycleTYsinAnim>& f)
{
    f.Field("frequency", &cycleTYsinAnim::frequency)
        .Field("magnitude", &cycleTYsinAnim::magnitude)
        .Field("positionX", &cycleTYsinAnim::positionX)
        .Field("offsetY", &cycleTYsinAnim::offsetY)
        .Field("positionZ", &cycleTYsinAnim::positionZ);
}

void cycleTYsinAnim::Start()
{
    localPos = Node().LocalPosition();
}

void cycleTYsinAnim::LateUpdate()
{
    // Computed from total game time, so no error builds up: offsetY 1 and magnitude 0.5 keep the
    // height between 0.5 and 1.5.
    positionY = offsetY + std::sin(static_cast<float>(GameTime()) * frequency) * magnitude;
    Node().SetLocalPosition(localPos + glm::vec3(positionX, positionY, positionZ));
}
