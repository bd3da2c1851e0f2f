/*
 * Carries the social SDK's start-up on a scene object that survives scene loads, and repeats the
 * same check at start and at every resume.
 */
#include "services/SocialSdkInitializer.h"

#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/SocialSdk.h"

void SocialSdkInitializer::Create(Engine& engine)
{
    engine.GetScene().CreateObject("SocialSdkInitializer").AddComponent<SocialSdkInitializer>();
}

void SocialSdkInitializer::Start()
{
    Object().KeepAcrossLoads();
    InitializeOrActivate();
}

void SocialSdkInitializer::OnApplicationPause(bool paused)
{
    if (!paused)
        InitializeOrActivate();
}

void SocialSdkInitializer::InitializeOrActivate()
{
    ISocialSdk& sdk = GetEngine().SocialSdk();
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        sdk.Initialize([&sdk] { sdk.ActivateApp(); });
}
