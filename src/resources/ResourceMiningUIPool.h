#pragma once
// The queue of floating mining labels: hands out a finished label, or makes a new one through the
// factory; a label goes back to the tail of the queue when it reports OnFinish. It never shrinks.

#include "platform/scene/Component.h"
#include "resources/ResourceMiningUI.h"

#include <deque>

template <class T> class Fields;

class ResourceMiningUIPool : public Component
{
  public:
    static void Describe(Fields<ResourceMiningUIPool>& f);

    void Start() override;
    // A label ready to Show; null only when the factory cannot make one (no template in the scene).
    ResourceMiningUI* Get();
    size_t QueuedCount() const { return m_Pool.size(); }
    size_t CreatedCount() const { return m_Created; }

  private:
    void ReturnToPool(ResourceMiningUI* label);

    ResourceMiningUI::Factory m_Factory;
    std::deque<ResourceMiningUI*> m_Pool;
    size_t m_Created = 0;
};
