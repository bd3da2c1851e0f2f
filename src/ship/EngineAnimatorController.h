#pragma once
// Makes an engine's animator react to each paid unit that lands in its stash area.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <string>

template <class T> class Fields;
class Animator;
class StashArea;

class EngineAnimatorController : public Component
{
  public:
    static constexpr const char* RESOURCE_COLLECTED_PARAMETER = "ResourceCollected";

    static void Describe(Fields<EngineAnimatorController>& f);

    void Start() override;
    // Fires the animator trigger of that name; for scene wiring.
    void TriggerAnimation(const std::string& animation);

  private:
    void AnimateDrop();

    Handle<Animator> m_Animator;
    Handle<StashArea> m_StashArea;
};
