#pragma once
// The base of every game component. The engine calls the handlers below; their order is fixed:
//
//   Awake        once, the first time the object is active in the hierarchy (after injection)
//   OnEnable     after Awake, and every time the component becomes enabled on an active object
//   Start        once, before the component's first Update/FixedUpdate/LateUpdate
//   FixedUpdate  every 50 Hz physics step, before the physics world steps
//   Update       every frame, after the physics steps
//   (routines)   resume after every Update of the frame
//   LateUpdate   every frame, after the routines
//   OnDisable    when disabled, deactivated (which also stops its routines) or destroyed
//   OnDestroy    when the component or its object is destroyed, if Awake ran
//
// Only what ticks is ticked: whether a type overrides FixedUpdate, Update or LateUpdate is read from the
// type when it is registered, and only components that do are put on that list.
//
// Destroying a component ends its handles at once, and with them its subscriptions to events and scene
// events and the routines that run its members (see Handle.h); no class has to unsubscribe by hand.

#include "platform/core/FrameClock.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/scene/SceneNode.h"

#include <cstddef>
#include <new>
#include <string>

class Collider;
class Engine;
class PreferenceStore;
class Random;
class Scene;
class SceneObject;
class Input;
struct TypeInfo;

// The per-frame lists a component can be on.
enum class TickList : uint8_t
{
    Fixed,
    Update,
    Late,
    Count
};

class Component
{
  public:
    using HandleBase = Component;

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // Components of one size are kept together, in the order they were made (see SlotPool.h).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* memory, std::size_t size) noexcept;
    static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept;
    static void operator delete(void*, void*) noexcept {}

    SceneObject& Object() const { return m_Node->Object(); }
    SceneNode& Node() const { return *m_Node; }
    Scene& GetScene() const;
    Engine& GetEngine() const;
    const TypeInfo& Type() const { return *m_Type; }
    const std::string& TypeName() const;

    // For Handle<T> and for subscriptions that must end with this component.
    LifeRef LifeReference() const { return LifeRef{m_Handles, m_Id}; }
    bool IsDestroyed() const { return m_Destroyed; }

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;

    // Routines owned by this component; deactivating the object stops them all.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // The frame's clock: inside FixedUpdate, DeltaTime is the fixed step.
    float DeltaTime() const { return m_Clock->DeltaTime(); }
    double GameTime() const;
    const Input& GetInput() const;
    Random& GetRandom() const;
    PreferenceStore& Store() const;

    // Handlers (see the order above). Public so that tests and tools can drive a component by hand.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The scene is unloading; sent to components on objects kept across loads, before the rest of the
    // scene is destroyed, so they can drop what belonged to it (templates, copies, references).
    virtual void OnSceneUnload() {}

  private:
    friend class Scene;
    friend class SceneObject;

    SceneNode* m_Node = nullptr;         // its object's node (which knows the object): the per-frame path
    const FrameClock* m_Clock = nullptr; // the engine's, read inline by DeltaTime
    const TypeInfo* m_Type = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_EnabledOnActive = false; // between OnEnable and OnDisable
    bool m_Destroyed = false;
    HandleTable* m_Handles = nullptr;
    HandleId m_Id;
    int m_TickIndex[static_cast<int>(TickList::Count)] = {-1, -1, -1};
};
