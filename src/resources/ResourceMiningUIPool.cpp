#include "resources/ResourceMiningUIPool.h"

#include "platform/data/Fields.h"

void ResourceMiningUIPool::Describe(Fields<ResourceMiningUIPool>& f)
{
    f.Inject("m_Factory", &ResourceMiningUIPool::m_Factory);
}

void ResourceMiningUIPool::Start()
{
    m_Pool.clear();
}

ResourceMiningUI* ResourceMiningUIPool::Get()
{
    if (!m_Pool.empty())
    {
        ResourceMiningUI* label = m_Pool.front();
        m_Pool.pop_front();
        return label;
    }
    ResourceMiningUI* label = m_Factory ? m_Factory.Create() : nullptr;
    if (!label)
        return nullptr;
    ++m_Created;
    label->OnFinish.Subscribe<&ResourceMiningUIPool::ReturnToPool>(this);
    return label;
}

void ResourceMiningUIPool::ReturnToPool(ResourceMiningUI* label)
{
    m_Pool.push_back(label);
}
