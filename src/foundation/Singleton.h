#pragma once
// A component of which one instance per scene is reached through Instance(scene). The instance placed in
// the scene becomes the instance on first access; without one, a new object named after T is made for
// it. A second T created while one is set removes its own object at once.
//
// The instances live in a registry owned by the scene (not in statics), so two engines in one process
// each have their own. The scene outlives every component, and an instance forgets itself when it is
// destroyed, so the registry never holds a dead component.

#include "platform/data/TypeInfo.h"
#include "platform/scene/Scene.h"

#include <typeindex>
#include <unordered_map>

// The singleton instances of one scene, by component type.
class SingletonRegistry
{
  public:
    // Null once the instance is destroyed, even one destroyed before it ever woke.
    Component* Find(std::type_index type) const
    {
        auto it = m_Instances.find(type);
        return it == m_Instances.end() ? nullptr : it->second.Get();
    }
    void Set(std::type_index type, Component& instance) { m_Instances[type] = Handle<Component>(&instance); }
    // Only if it is still the one registered.
    void Forget(std::type_index type, const Component& instance)
    {
        auto it = m_Instances.find(type);
        if (it != m_Instances.end() && it->second.Get() == &instance)
            m_Instances.erase(it);
    }

  private:
    std::unordered_map<std::type_index, Handle<Component>> m_Instances;
};

template <class T> class Singleton : public Component
{
  public:
    static T* Instance(Scene& scene)
    {
        CreateInstance(scene);
        return Registered(scene);
    }

    static void CreateInstance(Scene& scene)
    {
        if (Registered(scene))
            return;
        SingletonRegistry& registry = scene.Service<SingletonRegistry>();
        T* instance = scene.FindFirstActive<T>();
        if (!instance)
        {
            SceneObject& holder = scene.CreateObject(TypeOf<T>().Name);
            instance = &holder.AddComponent<T>(); // its creation handler runs here, before it is registered
        }
        registry.Set(typeid(T), *instance);
        // Through the base, so that a T overriding Initialize as protected is reached too.
        Singleton<T>* base = instance;
        if (!base->initialized)
        {
            base->Initialize();
            base->initialized = true;
        }
    }

    // The creation handler.
    void Awake() override
    {
        Object().KeepAcrossLoads();
        // A placed T asked for before its own creation handler ran is the instance already: it stays.
        if (T* instance = Registered(GetScene()); instance && instance != this)
            GetScene().DestroyImmediate(Object());
    }

    // Forgets a destroyed instance, so Instance() never hands out a dead component.
    void OnDestroy() override { GetScene().template Service<SingletonRegistry>().Forget(typeid(T), *this); }

  protected:
    virtual void Initialize() {}
    bool initialized = false;

  private:
    static T* Registered(Scene& scene)
    {
        return static_cast<T*>(scene.Service<SingletonRegistry>().Find(typeid(T)));
    }
};
