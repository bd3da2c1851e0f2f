/*
 * Shakes a node with a routine that moves it around a stored rest position. PlayFeedbacks stores
 * that position and starts Shake, and Rest restores it at the end or from OnDisable. m_Shaking
 * marks the time in which the stored position is valid.
 */
#include "platform/animation/FeedbackPlayer.h"

#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

void FeedbackPlayer::Describe(Fields<FeedbackPlayer>& f)
{
    f.Field("target", &FeedbackPlayer::target)
        .Field("duration", &FeedbackPlayer::duration)
        .Field("amplitude", &FeedbackPlayer::amplitude)
        .Field("frequency", &FeedbackPlayer::frequency)
        .Method("PlayFeedbacks", &FeedbackPlayer::PlayFeedbacks);
}

SceneNode& FeedbackPlayer::Target() const
{
    return target ? *target : Node();
}

void FeedbackPlayer::PlayFeedbacks()
{
    ++m_PlayCount;
    // During a shake the node is displaced, so reading its position then would make the
    // displacement permanent.
    if (!m_Shaking)
        m_RestPosition = Target().LocalPosition();
    StopRoutine(m_Routine);
    m_Shaking = true;
    m_Routine = StartRoutine(Shake());
}

bool FeedbackPlayer::IsPlaying() const
{
    return m_Shaking && IsRoutineRunning(m_Routine);
}

void FeedbackPlayer::OnDisable()
{
    if (m_Shaking)
        Rest();
}

void FeedbackPlayer::Rest()
{
    Target().SetLocalPosition(m_RestPosition);
    m_Shaking = false;
}

Routine FeedbackPlayer::Shake()
{
    constexpr float TWO_PI = 6.2831853f;
    float elapsed = 0.0f;
    // A duration of 0 skips the loop, and with it the division, and goes straight to Rest. With
    // 0.4 seconds, the amplitude is at 75% after 0.1.
    while (elapsed < duration)
    {
        const float fade = 1.0f - std::clamp(elapsed / duration, 0.0f, 1.0f);
        const float phase = TWO_PI * frequency * elapsed;
        // Two swings at unrelated rates, so the shake does not run along one line.
        const glm::vec3 offset(std::sin(phase), std::sin(phase * 1.37f + 1.0f), 0.0f);
        Target().SetLocalPosition(m_RestPosition + offset * (amplitude * fade));
        co_await NextFrame{};
        elapsed += DeltaTime();
    }
    Rest();
}
