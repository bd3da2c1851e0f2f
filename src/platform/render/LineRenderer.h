#pragma once
// A line through a list of points, drawn as a strip that faces the camera (beams, guide lines). Its
// colour is the colour of its first material.

#include "platform/render/Renderer.h"

#include <glm/glm.hpp>

#include <vector>

template <class T> class Fields;

class LineRenderer : public Renderer
{
  public:
    std::vector<glm::vec3> positions; // world points, or local to the node without useWorldSpace
    float startWidth = 0.1f;
    float endWidth = -1.0f; // negative: the same as startWidth
    bool useWorldSpace = true;

    static void Describe(Fields<LineRenderer>& f);
    void OnEnable() override;
    void OnDisable() override;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (reads give the origin), so a short list never crashes a caller.
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<glm::vec3>& points) { positions = points; }
    float StartWidth() const { return startWidth; }
    void SetStartWidth(float width) { startWidth = width; }
    float EndWidth() const { return endWidth < 0.0f ? startWidth : endWidth; }
    // The points in world space, whichever space they are authored in.
    std::vector<glm::vec3> WorldPositions() const;
};
