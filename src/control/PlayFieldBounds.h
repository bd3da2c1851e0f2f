#pragma once
// An invisible soft wall around the play field, for a body driven over open space (the astronaut, the
// shuttle). Inside the field nothing happens. In a band of m_SoftBand units along the inside of the
// edge the body's outward speed fades to zero as it nears the edge, so it slows and stops there
// instead of sliding off into the void; beyond the edge (after a teleport, say) it drifts back in at
// m_ReturnSpeed. Sideways motion along the edge is kept.
//
// It corrects the velocity the body is about to move with in this physics step (its velocity plus
// the change queued for the step), so it must come after the mover on the object: its physics-step
// handler then runs after the mover's.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Rigidbody;

class PlayFieldBounds : public Component
{
  public:
    static void Describe(Fields<PlayFieldBounds>& f);

    // The velocity change that keeps a body at `position` moving with `velocity` inside the field
    // (zero inside the field proper). Only x and z are bounded.
    glm::vec3 Correction(const glm::vec3& position, const glm::vec3& velocity) const;

    void Start() override;
    void FixedUpdate() override;

    // The field's corners in world x and z (y ignored).
    const glm::vec3& Min() const { return m_Min; }
    const glm::vec3& Max() const { return m_Max; }

  private:
    float AxisCorrection(float position, float velocity, float min, float max) const;

    glm::vec3 m_Min{-20.0f, 0.0f, -20.0f}; // field corners in world x and z (y ignored)
    glm::vec3 m_Max{20.0f, 0.0f, 20.0f};
    float m_SoftBand = 3.0f;
    float m_ReturnSpeed = 2.0f;
    Handle<Rigidbody> m_Body; // a component of its own: it can go first
};
