#pragma once
// A queue pool of pickups: new ones come from the injected factory; a pickup goes back into the queue
// when it reports that it has finished.

#include "platform/scene/Component.h"
#include "player/DropableResource.h"

#include <deque>

template <class T> class Fields;

class DropableResourcePool : public Component
{
public:
    static void Describe(Fields<DropableResourcePool>& f);
    void Start() override;
    DropableResource* Get();
    size_t Waiting() const { return m_Pool.size(); }

private:
    void ReturnToPool(DropableResource* obj);

    DropableResource::Factory m_Factory;
    std::deque<DropableResource*> m_Pool;
};
