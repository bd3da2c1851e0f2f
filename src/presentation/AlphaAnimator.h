#pragma once
// Fades the alpha of the UI image on its object from m_From to m_To over m_Duration (and back, with
// ping-pong). Animate returns the routine; the caller starts it on a component of its own.

#include "platform/scene/Component.h"

#include <functional>

template <class T> class Fields;
class Image;

class AlphaAnimator : public Component
{
  public:
    static void Describe(Fields<AlphaAnimator>& f);
    void Awake() override;
    void Start() override;

    // Sets the image to m_From, fades to m_To, calls OnPing; with ping-pong waits m_PingPongWaitTime and
    // fades back (from wherever the counter ended, overshoot included) to m_From; then calls OnFinish.
    // onPing and onFinish replace OnPing and OnFinish (also those of a run still going); either may be
    // empty. Without an image the run keeps its timing and callbacks and changes no colour.
    Routine Animate(std::function<void()> onPing, std::function<void()> onFinish);

    std::function<void()> OnPing;
    std::function<void()> OnFinish;

  private:
    float Blend(float counter) const;

    float m_Duration = 1.0f;
    float m_From = 0.0f;
    float m_To = 1.0f;
    bool m_AnimateFromStart = false;
    bool m_DoPingPong = false;
    float m_PingPongWaitTime = 0.0f;
};
