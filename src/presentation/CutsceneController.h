#pragma once
// A camera focus on a target chosen by the caller (scene wiring): the same shot as the ship's level-up
// — glide over, zoom in by m_ZoomTarget, shake, hold, glide back. It shares the camera with the
// cutscenes through the scene's CutsceneQueue.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"
#include "presentation/CutsceneRig.h"

#include <string>

class FeedbackPlayer;

class CutsceneController : public Component, public CutsceneRig
{
  public:
    static void Describe(Fields<CutsceneController>& f);
    void Awake() override;
    void OnDisable() override;

    void FocusAndZoom(SceneNode* target);
    // For scene events, which name the target object: the first active object of that name.
    void FocusAndZoomOn(const std::string& targetName);

  private:
    Routine Focus(Handle<SceneObject> target);

    RoutineHandle m_Routine;
    float m_ZoomTarget = 0.0f; // the zoom distance
    Handle<FeedbackPlayer> m_Shake;
    float m_FocusDuration = 1.0f;
};
