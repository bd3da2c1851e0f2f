#pragma once
// One pool of scene-object copies per template; copies are handed out at a pose and taken back. The
// manager stays across scene loads, its pools do not: they belong to the scene that made them.
// Copies, templates and the root are held by handle: any of them can be destroyed by someone else (a
// copy with its root, say), and a destroyed copy is dropped from its pool, never handed out again.

#include "foundation/ObjectPool.h"
#include "foundation/Singleton.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

template <class T> class Fields;

class PoolManager : public Singleton<PoolManager>
{
  public:
    static void Describe(Fields<PoolManager>& f);

    // Through the scene's manager (made on first use).
    static void WarmPool(Scene& scene, SceneObject& prefab, int size)
    {
        Instance(scene)->warmPool(prefab, size);
    }
    static SceneObject* SpawnObject(Scene& scene, SceneObject& prefab)
    {
        return Instance(scene)->spawnObject(prefab);
    }
    static SceneObject* SpawnObject(Scene& scene, SceneObject& prefab, const glm::vec3& position,
                                    const glm::quat& rotation)
    {
        return Instance(scene)->spawnObject(prefab, position, rotation);
    }
    static void ReleaseObject(Scene& scene, SceneObject& clone) { Instance(scene)->releaseObject(clone); }

    void warmPool(SceneObject& prefab, int size);
    SceneObject* spawnObject(SceneObject& prefab);
    SceneObject* spawnObject(SceneObject& prefab, const glm::vec3& position, const glm::quat& rotation);
    void releaseObject(SceneObject& clone);
    void ClearAllPools();
    void PrintStatus() const;

    void Awake() override;
    void Update() override;
    // Drops every pool: their templates and copies go with the old scene. Copies that would survive it
    // (under a kept root) are destroyed, and a root that goes with the scene is forgotten.
    void OnSceneUnload() override;

  private:
    using Pool = ObjectPool<Handle<SceneObject>>;
    Handle<SceneObject> InstantiateTemplate(SceneObject& prefab, bool startDisabled);

    bool m_LogStatus = false;
    Handle<SceneNode> m_Root;
    bool m_Dirty = false;
    std::unordered_map<Handle<SceneObject>, Pool*> m_InstanceLookup;
    std::unordered_map<Handle<SceneObject>, std::unique_ptr<Pool>> m_TemplateLookup;
    std::unordered_set<Handle<SceneObject>> m_Copies; // every copy the pools made
};
