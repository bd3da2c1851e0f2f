#pragma once
// Gives the canvas on its object the UI camera when it starts.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class Camera;

class UICameraCanvasInjection : public Component
{
  public:
    static void Describe(Fields<UICameraCanvasInjection>& f);

    void Start() override;

  private:
    Handle<Camera> m_Camera;
};
