#pragma once
// A scene's installer: the container runs InstallBindings once, before it fills any injected field.

#include "platform/scene/Component.h"

class DiContainer;

class SceneInstaller : public Component
{
  public:
    virtual void InstallBindings() = 0;

  protected:
    DiContainer& Container() const;
};
