#pragma once
// The loaded world: every scene object, the lifecycle of their components, the per-frame lists, the
// routines, and the scene's injection container. The Engine drives its phases once per frame.

#include "platform/core/Routine.h"
#include "platform/data/DiContainer.h"
#include "platform/scene/SceneObject.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

class Engine;

// Steps the physics world; the physics layer plugs one in.
class IPhysicsWorld
{
  public:
    virtual ~IPhysicsWorld() = default;
    // One fixed step: integrate, then deliver trigger enter/leave callbacks.
    virtual void Step(float fixedDeltaTime) = 0;
};

// Maps originals to copies while a template is copied, so references inside the copy point into it.
struct CopyContext
{
    std::unordered_map<const SceneObject*, SceneObject*> Objects;
    std::unordered_map<const Component*, Component*> Components;

    SceneObject* Map(SceneObject* original) const;
    Component* Map(Component* original) const;
};

class Scene
{
  public:
    explicit Scene(Engine& engine);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Engine& GetEngine() const { return m_Engine; }
    // The container of the running scene; while a new scene installs, the new scene's own.
    DiContainer& Container() { return m_Installing ? *m_Staged : *m_Container; }
    // True while the installers of a scene being loaded run (the old scene is still running beside it).
    bool IsInstalling() const { return m_Installing; }
    RoutineScheduler& Routines() { return m_Routines; }

    // A new, empty, active object (a child of parent when given). Lives at once.
    SceneObject& CreateObject(std::string name, SceneNode* parent = nullptr);
    // A copy of original and everything below it, with references inside it pointing into the copy. Its
    // injected fields are filled, then (if active) its components wake up, before this returns.
    SceneObject& Instantiate(const SceneObject& original, SceneNode* parent = nullptr);
    // Destroyed at the end of the frame; DestroyImmediate runs the handlers now. Either way the memory
    // stays valid until the frame ends, so a dispatch in progress never touches a freed object.
    void Destroy(SceneObject& object);
    void DestroyImmediate(SceneObject& object);
    void Destroy(Component& component);

    // A per-scene service of type T (a registry the game must not keep process-wide), made on first use
    // and kept as long as the scene.
    template <class T> T& Service();
    // The per-scene service of type T if it has been made, else null.
    template <class T> T* FindService() const;

    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return m_Objects; }
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    template <class T> T* FindFirstActive() const;
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const;

    // Building (the loader): objects made here stay asleep until BringToLife.
    SceneObject& CreateUnbuiltObject(std::string name, SceneNode* parent, bool isTemplate);
    Component& AddUnbuiltComponent(SceneObject& object, std::unique_ptr<Component> component);
    // Loading a scene is all-or-nothing. The loader builds the new objects asleep; StageInstall runs their
    // installers into a fresh container and fills their injected fields, while the running scene goes on
    // untouched. On failure DiscardUnbuilt drops the new objects and their container; on success Unload
    // ends the old scene and CommitInstall makes the new container the scene's.
    void StageInstall();
    void CommitInstall();
    // Wakes the given roots and everything below them, in scene order.
    void BringToLife(const std::vector<SceneObject*>& roots);
    // Throws away everything still unbuilt (a load that failed half-way) and a staged container; no
    // handler runs.
    void DiscardUnbuilt();
    // Destroys every object not kept across loads; clears the container.
    void Unload();

    // Frame phases, in the order the Engine calls them.
    void FixedStep(float fixedDeltaTime);
    void UpdatePhase();
    void RoutinePhase() { m_Routines.ResumeAll(); }
    void LatePhase();
    void EndFrame();
    void NotifyPause(bool paused);

    void SetPhysics(std::unique_ptr<IPhysicsWorld> physics) { m_Physics = std::move(physics); }
    IPhysicsWorld* Physics() const { return m_Physics.get(); }
    // How many components are on a per-frame list (holes left by this frame's removals included).
    size_t TickingCount(TickList list) const { return m_Ticks[static_cast<int>(list)].size(); }

  private:
    friend class SceneObject;
    friend class Component;

    void Awaken(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void AddTicks(Component& c);
    void RemoveTicks(Component& c);
    void CompactTicks(int list);
    void FlushStarts();
    template <class F> void RunTickList(TickList list, F&& call);
    void MarkDestroyed(SceneObject& object);
    void MarkDestroyed(Component& component);
    void RefreshActive(SceneObject& root);
    void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
    void DestroyNow(SceneObject& object);
    void DestroyNow(const std::vector<SceneObject*>& objects);
    void RunDestroyHandlers(SceneObject& object, std::vector<SceneObject*>& buried);
    void DestroyComponentNow(Component& c);
    void Bury(const std::vector<SceneObject*>& objects);
    SceneObject& CloneTree(const SceneObject& original, SceneNode* parent, CopyContext& context,
                           std::vector<std::pair<const Component*, Component*>>& copies);
    void OnComponentEnabledChanged(Component& c);

    Engine& m_Engine;
    std::unique_ptr<DiContainer> m_Container;
    std::unique_ptr<DiContainer> m_Staged;
    bool m_Installing = false;
    RoutineScheduler m_Routines;
    std::unique_ptr<IPhysicsWorld> m_Physics;
    std::vector<std::unique_ptr<SceneObject>> m_Objects; // creation order = scene order
    std::vector<std::unique_ptr<SceneObject>> m_Graveyard;
    std::vector<std::unique_ptr<Component>> m_ComponentGraveyard;
    std::vector<SceneObject*> m_PendingDestroy;
    std::vector<Component*> m_PendingComponentDestroy;
    static constexpr int TICK_LISTS = static_cast<int>(TickList::Count);
    std::vector<Component*> m_Ticks[TICK_LISTS];
    bool m_TickHoles[TICK_LISTS] = {false, false, false};
    std::vector<Component*> m_StartQueue;
    bool m_Installed = false;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_Services;
};

template <class T> T& Scene::Service()
{
    std::shared_ptr<void>& slot = m_Services[typeid(T)];
    if (!slot)
        slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}

template <class T> T* Scene::FindService() const
{
    auto it = m_Services.find(typeid(T));
    return it == m_Services.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T> T* Scene::FindFirstActive() const
{
    for (const auto& o : m_Objects)
        if (o->ActiveInHierarchy())
            if (T* t = o->GetComponent<T>(); t && t->Enabled())
                return t;
    return nullptr;
}

template <class T> std::vector<T*> Scene::FindAll(bool includeInactive) const
{
    std::vector<T*> found;
    for (const auto& o : m_Objects)
        if (!o->IsDestroyed() && (includeInactive || o->ActiveInHierarchy()))
            for (const auto& c : o->Components())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    found.push_back(t);
    return found;
}
