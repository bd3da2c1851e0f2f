#pragma once
// Starts the social SDK once per launch and reports every app activation to it.

#include "platform/scene/Component.h"

class SocialSdkInitializer : public Component
{
  public:
    // The load-time hook: a new object carrying this component, in the engine's scene.
    static void Create(Engine& engine);

    void Start() override;
    void OnApplicationPause(bool paused) override;

  private:
    void InitializeOrActivate();
};
