/*
 * Keeps an ObjectPool for each template and remembers, for each copy handed out, the pool it came
 * from. warmPool makes the pool, spawnObject takes a copy from it, and releaseObject finds the
 * pool again through the copy. Changes set m_Dirty, which Update uses to log the status at most
 * once per call. OnSceneUnload destroys the copies that would outlive the scene before it drops
 * the pools.
 */
#include "foundation/PoolManager.h"

#include "platform/data/Fields.h"

void PoolManager::Describe(Fields<PoolManager>& f)
{
    f.Field("m_LogStatus", &PoolManager::m_LogStatus).Field("m_Root", &PoolManager::m_Root);
}

void PoolManager::Awake()
{
    Singleton<PoolManager>::Awake();
    m_TemplateLookup.clear();
    m_InstanceLookup.clear();
}

void PoolManager::Update()
{
    // m_Dirty stays set while logging is off, so switching it on prints the pending status once.
    if (m_LogStatus && m_Dirty)
    {
        PrintStatus();
        m_Dirty = false;
    }
}

void PoolManager::warmPool(SceneObject& prefab, int size)
{
    // The first call fixes the pool; a later one for the same template does nothing, whatever its
    // size.
    if (m_TemplateLookup.count(&prefab))
        return;
    // The factory keeps a reference to the template for later growth, so the template must outlive
    // its pool.
    m_TemplateLookup[&prefab] =
        std::make_unique<Pool>([this, &prefab] { return InstantiateTemplate(prefab, true); }, size);
    m_Dirty = true;
}

SceneObject* PoolManager::spawnObject(SceneObject& prefab)
{
    return spawnObject(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

SceneObject* PoolManager::spawnObject(SceneObject& prefab, const glm::vec3& position,
                                      const glm::quat& rotation)
{
    if (!m_TemplateLookup.count(&prefab))
        warmPool(prefab, 1);
    Pool* pool = m_TemplateLookup[&prefab].get();
    SceneObject* clone = pool->GetItem();
    // The pose is set before activation, so enable handlers find the copy already in place.
    clone->Node().SetPosition(position);
    clone->Node().SetRotation(rotation);
    clone->SetActive(true);
    m_InstanceLookup[clone] = pool;
    m_Dirty = true;
    return clone;
}

void PoolManager::releaseObject(SceneObject& clone)
{
    clone.SetActive(false);
    auto it = m_InstanceLookup.find(&clone);
    if (it == m_InstanceLookup.end())
        return; // not one of ours: only deactivated
    it->second->ReleaseItem(&clone);
    // With the entry gone, a second release of the same copy only deactivates it.
    m_InstanceLookup.erase(it);
    m_Dirty = true;
}

void PoolManager::ClearAllPools()
{
    // Forgets the copies without destroying them; m_Copies still lists them for OnSceneUnload.
    m_TemplateLookup.clear();
    m_InstanceLookup.clear();
}

namespace
{
// Whether an object outlives a scene load: only whole trees under a kept root do.
bool SurvivesUnload(const SceneObject& object)
{
    const SceneNode* top = &object.Node();
    while (top->Parent())
        top = top->Parent();
    return !object.IsDestroyed() && top->Object().KeepsAcrossLoads();
}
} // namespace

void PoolManager::OnSceneUnload()
{
    // The scene's own list, not the remembered pointers: a copy destroyed by someone else is gone from it.
    std::vector<SceneObject*> survivors;
    for (const auto& o : GetScene().Objects())
        if (m_Copies.count(o.get()) && SurvivesUnload(*o))
            survivors.push_back(o.get());
    // Destroyed in a second pass, because destroying changes the object list walked above.
    for (SceneObject* copy : survivors)
        GetScene().DestroyImmediate(*copy); // a copy inside another copy is already gone: a no-op
    if (m_Root && !SurvivesUnload(m_Root->Object()))
        m_Root = nullptr;
    ClearAllPools();
    m_Copies.clear();
}

void PoolManager::PrintStatus() const
{
    for (const auto& [prefab, pool] : m_TemplateLookup)
        Log::Debug("Object Pool for Prefab: {} In Use: {} Total {}", prefab->Name(), pool->CountUsedItems(),
                   pool->Count());
}

SceneObject* PoolManager::InstantiateTemplate(SceneObject& prefab, bool startDisabled)
{
    SceneObject& copy = GetScene().Instantiate(prefab, m_Root);
    m_Copies.insert(&copy);
    if (startDisabled)
        copy.SetActive(false);
    return &copy;
}
