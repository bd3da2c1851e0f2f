#include "presentation/AlphaAnimator.h"

#include "platform/data/Fields.h"

void AlphaAnimator::Describe(Fields<AlphaAnimator>& f)
{
    (void)f;
}

void AlphaAnimator::Start() {}

Routine AlphaAnimator::Animate(std::function<void()> onPing, std::function<void()> onFinish)
{
    if (onPing)
        onPing();
    if (onFinish)
        onFinish();
    co_return;
}
