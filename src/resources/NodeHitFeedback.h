#pragma once
// What a player sees of each mining hit on a resource node, beside the node's own "+N" label and
// sparks: the rock punches up in size and flashes bright, and a piece of ore flies from the rock to
// the astronaut. Sits on the node's object and plays on its OnHit.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class CollectableResource;
class MeshRenderer;

class NodeHitFeedback : public Component
{
  public:
    static void Describe(Fields<NodeHitFeedback>& f);

    void Start() override;

    // The rock's colour factor `t` seconds after a hit (its scale follows ScalePunch::Factor).
    float FlashAt(float t) const;
    float Duration() const { return m_Duration; }

  private:
    void Hit(CollectableResource* node, float amount);
    void SendOre(const glm::vec3& from);
    Routine Punch();

    Handle<MeshRenderer> m_Rock;
    Handle<SceneObject> m_Flight; // a template with an OreFlight, taken from the pool manager
    float m_Duration = 0.18f;
    float m_PunchScale = 0.14f;      // the scale grows by this share at the height of the punch
    float m_Flash = 0.9f;            // the colour is brightened by this share at the hit, fading out
    Handle<SceneObject> m_Astronaut; // where the ore flies

    Handle<MeshRenderer> m_RockHandle;
    glm::vec3 m_RestScale{1.0f};
    glm::vec4 m_RestColor{1.0f};
    RoutineHandle m_Punch;
};
