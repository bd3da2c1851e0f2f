/*
 * Fades an image by running a counter against m_Duration, one step per frame: Blend turns the
 * counter into an alpha and SetAlpha writes it to the image. The same counter climbs for the first
 * fade and falls for the way back. Start may begin a run without callbacks. Both callbacks live in
 * members that all runs of the component share.
 */
#include "presentation/AlphaAnimator.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

#include <algorithm>

void AlphaAnimator::Describe(Fields<AlphaAnimator>& f)
{
    f.Field("m_Duration", &AlphaAnimator::m_Duration)
        .Field("m_From", &AlphaAnimator::m_From)
        .Field("m_To", &AlphaAnimator::m_To)
        .Field("m_AnimateFromStart", &AlphaAnimator::m_AnimateFromStart)
        .Field("m_DoPingPong", &AlphaAnimator::m_DoPingPong)
        .Field("m_PingPongWaitTime", &AlphaAnimator::m_PingPongWaitTime);
}

void AlphaAnimator::Awake()
{
    if (!GetComponent<Image>())
        Log::Error(
            "Component AlphaAnimator on '{}' needs an Image on the same object; add one in the scene file.",
            Object().Name());
}

void AlphaAnimator::Start()
{
    if (m_AnimateFromStart)
        StartRoutine(Animate({}, {}));
}

float AlphaAnimator::Blend(float counter) const
{
    // With m_From 0.2, m_To 1 and m_Duration 2, a counter of 0.5 gives 0.2 + 0.8 * 0.25 = 0.4. The
    // clamp holds the ends when the counter passes m_Duration or drops below 0.
    return m_From + (m_To - m_From) * std::clamp(counter / m_Duration, 0.0f, 1.0f);
}

namespace
{
// The colour's RGB is the one read when the run began.
void SetAlpha(const Handle<Image>& image, const glm::vec3& rgb, float alpha)
{
    if (Image* i = image.Get())
        i->SetColor(glm::vec4(rgb, alpha));
}
} // namespace

Routine AlphaAnimator::Animate(std::function<void()> onPing, std::function<void()> onFinish)
{
    Handle<Image> image(GetComponent<Image>());
    const glm::vec3 rgb = image ? glm::vec3(image.Get()->color) : glm::vec3(1.0f);
    SetAlpha(image, rgb, m_From);
    OnPing = std::move(onPing);
    OnFinish = std::move(onFinish);

    float counter = 0.0f;
    while (counter < m_Duration)
    {
        counter += DeltaTime();
        SetAlpha(image, rgb, Blend(counter));
        co_await NextFrame{};
    }
    // With m_Duration 0 the loop above is skipped, so Blend never divides by zero and this line
    // alone brings the image to m_To.
    SetAlpha(image, rgb, m_To);
    // A copy: the callback may start another run, which replaces OnPing while it runs.
    if (auto ping = OnPing)
        ping();

    if (m_DoPingPong)
    {
        co_await WaitForSeconds{m_PingPongWaitTime};
        while (counter > 0.0f)
        {
            counter -= DeltaTime();
            SetAlpha(image, rgb, Blend(counter));
            co_await NextFrame{};
        }
        SetAlpha(image, rgb, m_From);
    }
    if (auto finish = OnFinish)
        finish();
}
