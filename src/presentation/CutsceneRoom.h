#pragma once
// The repair of a room: the camera glides over to the room and zooms in, the room's repair effects fire
// one after another, and the camera glides back.

#include "platform/core/Handle.h"
#include "presentation/CutsceneBase.h"
#include "presentation/CutsceneRig.h"
#include "presentation/TimedEvent.h"

#include <vector>

class CutsceneRoom : public CutsceneBase, public CutsceneRig
{
  public:
    static void Describe(Fields<CutsceneRoom>& f);
    void Awake() override;

  protected:
    Routine Animate() override;

  private:
    Handle<SceneNode> m_ZoomTarget;
    float m_ZoomAmount = 0.0f;
    std::vector<TimedEvent> m_UnlockEffects;
};
