#pragma once
// A small piece of ore that flies from a mined node to whoever collects it, in a low arc, shrinking as
// it arrives, then goes back to the pool manager it came from. Purely a look: the ore is already in
// the inventory when it leaves.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;

class OreFlight : public Component
{
  public:
    static void Describe(Fields<OreFlight>& f);

    // Flies from `from` to the target's position (followed while it moves), raised by m_TargetHeight.
    void Fly(const glm::vec3& from, SceneObject& target);
    // Where the flight is at progress t (0..1) between from and to: a straight line plus an arc.
    glm::vec3 PathPoint(const glm::vec3& from, const glm::vec3& to, float t) const;
    float Duration() const { return m_Duration; }

  private:
    Routine Flight(glm::vec3 from);

    float m_Duration = 0.45f;
    float m_ArcHeight = 1.2f;
    float m_TargetHeight = 1.0f;
    float m_EndScale = 0.4f; // of the starting scale, on arrival
    Handle<SceneObject> m_Target;
    glm::vec3 m_StartScale{1.0f};
};
