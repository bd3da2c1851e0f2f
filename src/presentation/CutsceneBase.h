#pragma once
// Anything playable as a camera cutscene: Play() starts the subclass's Animate() as a routine on the
// cutscene itself and returns at once; m_OnStart runs before the body, m_OnFinish after it ends.

#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

template <class T> class Fields;

class CutsceneBase : public Component
{
  public:
    static void Describe(Fields<CutsceneBase>& f);
    void Play();

  protected:
    virtual Routine Animate() = 0;
    SceneEvent m_OnStart;
    SceneEvent m_OnFinish;
};
