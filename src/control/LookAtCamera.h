#pragma once
// Turns a world-space label about the vertical axis, in the late step, so that its front faces away
// from the main camera and its text reads correctly.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class Camera;

class LookAtCamera : public Component
{
  public:
    static void Describe(Fields<LookAtCamera>& f);

    void LateUpdate() override;

  private:
    Handle<Camera> m_MainCamera;
};
