#pragma once
// One pool of scene-object copies per template; copies are handed out at a pose and taken back.

#include "foundation/ObjectPool.h"
#include "foundation/Singleton.h"

#include <map>
#include <memory>

template <class T> class Fields;

class PoolManager : public Singleton<PoolManager>
{
public:
    static void Describe(Fields<PoolManager>& f);

    static void WarmPool(SceneObject& prefab, int size) { Instance()->warmPool(prefab, size); }
    static SceneObject* SpawnObject(SceneObject& prefab) { return Instance()->spawnObject(prefab); }
    static SceneObject* SpawnObject(SceneObject& prefab, const glm::vec3& position, const glm::quat& rotation)
    {
        return Instance()->spawnObject(prefab, position, rotation);
    }
    static void ReleaseObject(SceneObject& clone) { Instance()->releaseObject(clone); }

    void warmPool(SceneObject& prefab, int size);
    SceneObject* spawnObject(SceneObject& prefab);
    SceneObject* spawnObject(SceneObject& prefab, const glm::vec3& position, const glm::quat& rotation);
    void releaseObject(SceneObject& clone);
    void ClearAllPools();
    void PrintStatus() const;

    void Awake() override;
    void Update() override;

private:
    using Pool = ObjectPool<SceneObject*>;
    SceneObject* InstantiateTemplate(SceneObject& prefab, bool startDisabled);

    bool m_LogStatus = false;
    SceneNode* m_Root = nullptr;
    bool m_Dirty = false;
    std::map<SceneObject*, Pool*> m_InstanceLookup;
    std::map<const SceneObject*, std::unique_ptr<Pool>> m_TemplateLookup;
};
