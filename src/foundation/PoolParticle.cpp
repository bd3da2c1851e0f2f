/*
 * A routine started on each enable waits m_Duration seconds, then releases the object through
 * PoolManager, which deactivates it.
 */
#include "foundation/PoolParticle.h"

#include "foundation/PoolManager.h"
#include "platform/data/Fields.h"

void PoolParticle::Describe(Fields<PoolParticle>& f)
{
    f.Field("m_Duration", &PoolParticle::m_Duration);
}

void PoolParticle::OnEnable()
{
    StartRoutine(ReturnAfterDuration());
}

Routine PoolParticle::ReturnAfterDuration()
{
    co_await WaitForSeconds{m_Duration};
    PoolManager::ReleaseObject(GetScene(), Object());
}
