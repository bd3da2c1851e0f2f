#include "player/DropableResourcePool.h"

#include "platform/data/Fields.h"

void DropableResourcePool::Describe(Fields<DropableResourcePool>& f)
{
    f.Inject("m_Factory", &DropableResourcePool::m_Factory);
}

void DropableResourcePool::Start() { m_Pool.clear(); }

DropableResource* DropableResourcePool::Get()
{
    if (!m_Pool.empty())
    {
        DropableResource* obj = m_Pool.front();
        m_Pool.pop_front();
        return obj;
    }
    DropableResource* obj = m_Factory.Create();
    obj->OnFinish.Subscribe<&DropableResourcePool::ReturnToPool>(this);
    return obj;
}

void DropableResourcePool::ReturnToPool(DropableResource* obj) { m_Pool.push_back(obj); }
