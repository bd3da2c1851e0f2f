#pragma once
// A scene object: a name, a tag, an active flag, a node in the hierarchy and the components on it.

#include "platform/data/TypeInfo.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneNode.h"

#include <memory>
#include <string>
#include <vector>

class SceneObject
{
  public:
    using HandleBase = SceneObject;

    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    // Objects are kept together, in the order they were made (see SlotPool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

    SceneNode& Node() { return m_Node; }
    const SceneNode& Node() const { return m_Node; }
    Scene& GetScene() const { return m_Scene; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    // A template is a master copy: never active itself, copied by Scene::Instantiate.
    bool IsTemplate() const { return m_IsTemplate; }
    bool IsDestroyed() const { return m_Destroyed; }
    // False while the loader or a copy is still building it (before its scene comes to life).
    bool IsBuilt() const { return m_Live; }
    // For Handle<SceneObject>: gone from the moment its destruction handlers run.
    LifeRef LifeReference() const;
    bool KeepsAcrossLoads() const { return m_KeepAcrossLoads; }
    void KeepAcrossLoads() { m_KeepAcrossLoads = true; }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    // Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <class T> T& AddComponent();
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren() const;
    template <class T> std::vector<T*> GetComponentsInChildren() const;

  private:
    friend class Scene;
    friend class SceneNode;
    void OnParentChanged();
    Component& Attach(std::unique_ptr<Component> component);

    SceneNode m_Node; // first: it is all that per-frame handlers read of their object
    Scene& m_Scene;
    std::string m_Name;
    std::string m_Tag;
    std::vector<std::unique_ptr<Component>> m_Components;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_Live = false; // false while the loader or a copy is still building it
    bool m_IsTemplate = false;
    bool m_Destroyed = false;
    bool m_KeepAcrossLoads = false;
    HandleId m_Id;
};

template <> struct HandleTarget<SceneNode>
{
    static SceneNode* From(void* stored) { return &static_cast<SceneObject*>(stored)->Node(); }
};

template <class T> T& SceneObject::AddComponent()
{
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>();
    component->m_Type = &TypeOf<T>();
    return static_cast<T&>(AddComponent(std::move(component)));
}

template <class T> T* SceneObject::GetComponent() const
{
    for (const auto& c : m_Components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed)
            return t;
    return nullptr;
}

template <class T> T* SceneObject::GetComponentInParent() const
{
    for (const SceneNode* n = &m_Node; n; n = n->Parent())
        if (T* t = n->Object().template GetComponent<T>())
            return t;
    return nullptr;
}

template <class T> T* SceneObject::GetComponentInChildren() const
{
    if (T* t = GetComponent<T>())
        return t;
    for (const SceneNode* child : m_Node.Children())
        if (T* t = child->Object().template GetComponentInChildren<T>())
            return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponentsInChildren() const
{
    std::vector<T*> found;
    for (const auto& c : m_Components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed)
            found.push_back(t);
    for (const SceneNode* child : m_Node.Children())
        for (T* t : child->Object().template GetComponentsInChildren<T>())
            found.push_back(t);
    return found;
}

template <class T> T* Component::GetComponent() const
{
    return Object().GetComponent<T>();
}
template <class T> T* Component::GetComponentInParent() const
{
    return Object().GetComponentInParent<T>();
}
