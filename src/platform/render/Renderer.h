#pragma once
// The base of everything drawn in the world: an enabled renderer on an active object is drawn with its
// material slots (see Material.h). Disabling the component hides it. Renderers are listed for drawing
// in the scene's RenderRegistry from OnEnable to OnDisable.

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

class Renderer : public Component
{
  public:
    // Derived renderers take these fields with Base<Renderer>().
    static void Describe(Fields<Renderer>& f);

    int MaterialCount() const { return m_Materials.Count(); }
    // This renderer's own instance of material `index` (made on first use; never shared with others).
    Material& GetMaterial(int index = 0) { return m_Materials.Instance(index); }
    // What material `index` draws with now: the shared asset until an instance is made.
    const Material& SharedMaterial(int index = 0) const { return m_Materials.Drawn(index); }
    MaterialList& Materials() { return m_Materials; }
    const MaterialList& Materials() const { return m_Materials; }

    // Draw order among transparent things: higher draws later (on top).
    int sortingOrder = 0;

  protected:
    MaterialList m_Materials;
};
