#pragma once
// The social network SDK: initialised asynchronously, told when the app comes to the front.

#include <functional>

class ISocialSdk
{
  public:
    virtual ~ISocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    // Completes on a later frame; every request's callback runs once, in request order.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual void ActivateApp() = 0;
    // Pumped once per frame by the engine.
    virtual void Update() = 0;
};
