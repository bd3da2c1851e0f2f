/*
 * Rebuilds the scale each frame from the one stored in Start, so the growth never compounds.
 */
#include "presentation/LoopScaleSinusoidStrecth.h"

#include "platform/data/Fields.h"

#include <cmath>

void LoopScaleSinusoidStrecth::Describe(Fields<LoopScaleSinusoidStrecth>& f)
{
    f.Field("speed", &LoopScaleSinusoidStrecth::speed)
        .Field("scaleMultiplier", &LoopScaleSinusoidStrecth::scaleMultiplier);
}

void LoopScaleSinusoidStrecth::Start()
{
    originalScale = Node().LocalScale();
}

void LoopScaleSinusoidStrecth::Update()
{
    amount += DeltaTime() * speed;
    // Brings the cosine from -1..1 to 0..1. With scale 1, multiplier 2 and a = 0.25, x and z are
    // 1.25 and y is 1.75.
    const float a = 0.5f * std::cos(amount) + 0.5f;
    const glm::vec3& o = originalScale;
    const glm::vec3 grown = o * scaleMultiplier - o;
    Node().SetLocalScale({o.x + a * grown.x, o.y + (1.0f - a) * grown.y, o.z + a * grown.z});
}
