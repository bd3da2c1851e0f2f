#pragma once
// Anything playable as a cutscene. Play() starts it as a routine on its own component and returns at
// once: m_OnStart, the body (Animate), then m_OnFinish. The scene's cutscenes share the camera through
// the CutsceneQueue: one asked to play while another plays starts when that one has finished.

#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

template <class T> class Fields;

class CutsceneBase : public Component
{
  public:
    static void Describe(Fields<CutsceneBase>& f);

    void Play();
    // Its turn has come and it has not finished yet.
    bool IsPlaying() const;

    void OnDisable() override;

  protected:
    template <class T> static void DescribeCutscene(Fields<T>& f)
    {
        f.Field("m_OnStart", &CutsceneBase::m_OnStart)
            .Field("m_OnFinish", &CutsceneBase::m_OnFinish)
            .Method("Play", &CutsceneBase::Play);
    }

    // The cutscene's body.
    virtual Routine Animate() = 0;

    SceneEvent m_OnStart;
    SceneEvent m_OnFinish;

  private:
    Routine DoAnimation();

    RoutineHandle m_Routine;
};
