#pragma once
// Draws where the walkable field ends: its line runs round the edge of a PlayFieldBounds, a little above
// the ground, so the rim the player sees is the one that stops them (the rock's own mesh may reach
// further or less far).

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <vector>

template <class T> class Fields;
class LineRenderer;
class PlayFieldBounds;

class PlayFieldRim : public Component
{
  public:
    static void Describe(Fields<PlayFieldRim>& f);
    void Start() override;

    // The closed loop round the field at `height`: the four corners and the first again.
    static std::vector<glm::vec3> Loop(const glm::vec3& min, const glm::vec3& max, float height);

  private:
    Handle<PlayFieldBounds> m_Bounds;
    Handle<LineRenderer> m_Line;
    float m_Height = 0.06f;
};
