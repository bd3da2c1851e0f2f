#pragma once
// A short scale punch of the node, played from code or scene wiring (Play): the node swells by
// m_Amount of its size and settles back over m_Duration seconds. With m_FromZero it grows in from
// nothing instead, overshooting by m_Amount before it settles: how something that was just repaired or
// unlocked appears. The node's own scale, taken when the component is created, is where it always
// ends, however often it is played.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;

class ScalePunch : public Component
{
  public:
    static void Describe(Fields<ScalePunch>& f);

    // The scale factor `t` seconds into a punch of `duration` seconds: a swell by `amount` and back,
    // or, from zero, a growth to 1 that overshoots by `amount`. 1 (the rest) outside the punch.
    static float Factor(float t, float duration, float amount, bool fromZero);

    void Awake() override;
    void Play();
    bool IsPlaying() const { return IsRoutineRunning(m_Punch); }

  private:
    Routine Punch();

    float m_Duration = 0.25f;
    float m_Amount = 0.25f;
    bool m_FromZero = false;
    glm::vec3 m_RestScale{1.0f};
    RoutineHandle m_Punch;
};
