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
    const Handle<SceneObject> key(&prefab);
    if (m_TemplateLookup.count(key))
        return;
    // A pool is reached only through its live template (the key is the template's handle).
    m_TemplateLookup[key] = std::make_unique<Pool>(
        [this, key]
        {
            SceneObject* original = key.Get();
            return original ? InstantiateTemplate(*original, true) : Handle<SceneObject>();
        },
        size);
    m_Dirty = true;
}

SceneObject* PoolManager::spawnObject(SceneObject& prefab)
{
    return spawnObject(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

SceneObject* PoolManager::spawnObject(SceneObject& prefab, const glm::vec3& position,
                                      const glm::quat& rotation)
{
    const Handle<SceneObject> key(&prefab);
    if (!m_TemplateLookup.count(key))
        warmPool(prefab, 1);
    Pool* pool = m_TemplateLookup[key].get();
    Handle<SceneObject> item = pool->GetItem();
    SceneObject* clone = item.Get();
    // Free copies destroyed since (with their root, say) are dropped; a fresh copy is always live.
    for (int tries = pool->Count(); !clone && tries > 0; --tries)
    {
        m_InstanceLookup.erase(item);
        m_Copies.erase(item);
        pool->ForgetItem(item);
        item = pool->GetItem();
        clone = item.Get();
    }
    if (!clone)
        return nullptr;
    clone->Node().SetPosition(position);
    clone->Node().SetRotation(rotation);
    clone->SetActive(true);
    m_InstanceLookup[item] = pool;
    m_Dirty = true;
    return clone;
}

void PoolManager::releaseObject(SceneObject& clone)
{
    clone.SetActive(false);
    const Handle<SceneObject> item(&clone);
    auto it = m_InstanceLookup.find(item);
    if (it == m_InstanceLookup.end())
        return; // not one of ours: only deactivated
    it->second->ReleaseItem(item);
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
    std::vector<Handle<SceneObject>> survivors;
    for (const Handle<SceneObject>& copy : m_Copies)
        if (SceneObject* o = copy.Get(); o && SurvivesUnload(*o))
            survivors.push_back(copy);
    for (const Handle<SceneObject>& copy : survivors)
        if (SceneObject* o = copy.Get()) // a copy inside another copy is gone with it
            GetScene().DestroyImmediate(*o);
    if (SceneNode* root = m_Root.Get(); root && !SurvivesUnload(root->Object()))
        m_Root.Reset();
    ClearAllPools();
    m_Copies.clear();
}

void PoolManager::PrintStatus() const
{
    for (const auto& [prefab, pool] : m_TemplateLookup)
        if (const SceneObject* original = prefab.Get()) // a template gone with its scene has no pool to show
            Log::Debug("Object Pool for Prefab: {} In Use: {} Total {}", original->Name(),
                       pool->CountUsedItems(), pool->Count());
}

Handle<SceneObject> PoolManager::InstantiateTemplate(SceneObject& prefab, bool startDisabled)
{
    SceneObject& copy = GetScene().Instantiate(prefab, m_Root.Get());
    m_Copies.emplace(&copy);
    if (startDisabled)
        copy.SetActive(false);
    return Handle<SceneObject>(&copy);
}
