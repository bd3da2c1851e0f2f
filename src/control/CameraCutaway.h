#pragma once
// Keeps the astronaut in sight: big foreground geometry that stands between the camera and the
// astronaut while it is in a region (the ship's engines while it walks the ship's rooms) fades to
// m_FadedAlpha, and back when it leaves, over m_FadeSeconds. It drives "_AlphaControl" on the
// renderers' own material instances, so nothing else that shares their materials changes.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <vector>

template <class T> class Fields;
class Renderer;
class SceneObject;

class CameraCutaway : public Component
{
  public:
    static void Describe(Fields<CameraCutaway>& f);
    void Update() override;

    // Whether a world point lies in the region (x and z; y is ignored).
    bool InRegion(const glm::vec3& point) const;
    float Alpha() const { return m_Alpha; }

  private:
    void Apply();

    Handle<SceneObject> m_Target;
    std::vector<Handle<Renderer>> m_Occluders;
    glm::vec3 m_RegionMin{0.0f};
    glm::vec3 m_RegionMax{0.0f};
    float m_FadedAlpha = 0.2f;
    float m_FadeSeconds = 0.3f;
    float m_Alpha = 1.0f;
};
