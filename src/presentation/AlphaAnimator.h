#pragma once
// Fades the alpha of the UI image on its object from m_From to m_To over m_Duration (and back, with
// ping-pong). Animate returns the routine; the caller starts it on a component of its own.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <functional>

template <class T> class Fields;

class AlphaAnimator : public Component
{
  public:
    static void Describe(Fields<AlphaAnimator>& f);
    void Start() override;

    // onPing when m_To is reached, onFinish when the run ends; either may be empty. Replaces the
    // callbacks of an earlier run.
    Routine Animate(std::function<void()> onPing, std::function<void()> onFinish);
};
