/*
 * Animates the node's scale with a routine that asks Factor for a multiplier each frame and
 * applies it to the scale saved in Awake.
 */
#include "presentation/ScalePunch.h"

#include "platform/data/Fields.h"

#include <algorithm>
#include <cmath>

void ScalePunch::Describe(Fields<ScalePunch>& f)
{
    f.Field("m_Duration", &ScalePunch::m_Duration)
        .Field("m_Amount", &ScalePunch::m_Amount)
        .Field("m_FromZero", &ScalePunch::m_FromZero)
        .Method("Play", &ScalePunch::Play);
}

float ScalePunch::Factor(float t, float duration, float amount, bool fromZero)
{
    if (duration <= 0.0f || t >= duration || t < 0.0f)
        return 1.0f;
    const float k = t / duration;
    // Half a sine wave: with amount 0.25 and duration 0.25, t = 0.125 gives k = 0.5 and a factor
    // of 1.25.
    if (!fromZero)
        return 1.0f + amount * std::sin(3.14159265f * k);
    // Grows to 1 + amount by two thirds of the time, then settles to 1.
    const float peak = 2.0f / 3.0f;
    if (k < peak)
        return (1.0f + amount) * std::sin(0.5f * 3.14159265f * k / peak);
    // Both curves meet at the peak: for amount 0.25 each gives 1.25 at k = 2/3, and this one falls
    // to 1 at k = 1.
    return 1.0f + amount * std::cos(0.5f * 3.14159265f * (k - peak) / (1.0f - peak));
}

void ScalePunch::Awake()
{
    m_RestScale = Node().LocalScale();
}

void ScalePunch::Play()
{
    if (!IsActiveAndEnabled())
        return;
    // Two punches at once would both write the scale, so the running one is dropped.
    if (IsRoutineRunning(m_Punch))
        StopRoutine(m_Punch);
    m_Punch = StartRoutine(Punch());
}

Routine ScalePunch::Punch()
{
    for (float t = 0.0f; t < m_Duration; t += DeltaTime())
    {
        Node().SetLocalScale(m_RestScale * Factor(t, m_Duration, m_Amount, m_FromZero));
        co_await NextFrame{};
    }
    // The loop's last step falls short of the full duration, so the exact rest scale is set here;
    // a zero duration comes straight here.
    Node().SetLocalScale(m_RestScale);
}
