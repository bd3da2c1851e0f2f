#pragma once
// Keeps the minimap camera above the astronaut: the astronaut's x and z, its own height. Once the
// astronaut is gone it stays where it is.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;

class MinimapCamera : public Component
{
  public:
    static void Describe(Fields<MinimapCamera>& f);

    void Start() override { Follow(); }
    void Update() override { Follow(); }

  private:
    void Follow();

    Handle<SceneObject> m_Astronaut;
};
