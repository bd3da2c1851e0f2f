#pragma once
// A broken item of a room; OnFix (wired in scene data) gives it its repaired look.

#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

template <class T> class Fields;

class RoomItem : public Component
{
  public:
    static void Describe(Fields<RoomItem>& f);

    void Fix() { OnFix.Invoke(); }

    SceneEvent OnFix;
};
