/*
 * Adds a sine swing to the rotation stored in Start, computed afresh each frame so that no error
 * builds up.
 */
#include "presentation/LoopRotationSinusoid.h"

#include "platform/data/Fields.h"

#include <cmath>

void LoopRotationSinusoid::Describe(Fields<LoopRotationSinusoid>& f)
{
    f.Field("speed", &LoopRotationSinusoid::speed).Field("angle", &LoopRotationSinusoid::angle);
}

void LoopRotationSinusoid::Start()
{
    originalRotation = Node().LocalEulerAngles();
}

void LoopRotationSinusoid::Update()
{
    amount += speed * DeltaTime();
    const glm::vec3 swing(std::sin(amount.x), std::sin(amount.y), std::sin(amount.z));
    // With angle 10, a sine of 0.5 turns that axis 5 degrees.
    Node().SetLocalEulerAngles(originalRotation + angle * swing);
}
