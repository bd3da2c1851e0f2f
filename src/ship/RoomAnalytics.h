#pragma once
// Reports a room's repair to analytics: one step per kind of its price fully paid while it listens,
// then the repair. A room repaired in an earlier run reports nothing.

#include "foundation/ResourceType.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <string>

template <class T> class Fields;
class StashArea;

class RoomAnalytics : public Component
{
  public:
    static void Describe(Fields<RoomAnalytics>& f);

    void Start() override;

  private:
    void ResourceCompleted(ResourceType type);
    void FinishFix();

    std::string m_RoomName;
    Handle<StashArea> m_StashArea;
    Connection m_FixListener;
};
