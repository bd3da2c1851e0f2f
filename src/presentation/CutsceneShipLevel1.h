#pragma once
// The ship's level-up: the camera glides over to the ship and zooms in, a camera shake plays, the
// camera holds for a moment and glides back.

#include "platform/core/Handle.h"
#include "presentation/CutsceneBase.h"
#include "presentation/CutsceneRig.h"

class FeedbackPlayer;

class CutsceneShipLevel1 : public CutsceneBase, public CutsceneRig
{
  public:
    static void Describe(Fields<CutsceneShipLevel1>& f);
    void Awake() override;

  protected:
    Routine Animate() override;

  private:
    Handle<SceneNode> m_ZoomTarget;
    float m_ZoomAmount = 0.0f;
    Handle<FeedbackPlayer> m_Shake;
    float m_FocusDuration = 1.0f;
};
