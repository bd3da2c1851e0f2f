/*
 * Registers each object in the engine's handle table and joins components to it. The constructor's
 * id is taken out again by the destructor, and LifeReference hands out that same id with the
 * table, so the engine has to outlive its objects. AddComponent goes through Attach, which fills
 * in a component's node, clock, handles and type before Awaken is called on it.
 */
#include "platform/scene/SceneObject.h"

#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SlotPool.h"

SceneObject::SceneObject(Scene& scene, std::string name)
    : m_Node(*this), m_Scene(scene), m_Name(std::move(name))
{
    m_Id = scene.GetEngine().Handles().Add(this);
}

SceneObject::~SceneObject()
{
    m_Scene.GetEngine().Handles().Remove(m_Id);
}

void* SceneObject::operator new(std::size_t size)
{
    return SlotPool::Allocate(SlotPool::Objects(), size);
}

void SceneObject::operator delete(void* memory, std::size_t size) noexcept
{
    SlotPool::Free(SlotPool::Objects(), memory, size);
}

LifeRef SceneObject::LifeReference() const
{
    return LifeRef{&m_Scene.GetEngine().Handles(), m_Id};
}

void SceneObject::SetActive(bool active)
{
    if (m_ActiveSelf == active)
        return;
    m_ActiveSelf = active;
    m_Scene.RefreshActive(*this);
}

void SceneObject::OnParentChanged()
{
    m_Scene.RefreshActive(*this);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component)
{
    Component& c = *component;
    c.m_Node = &m_Node;
    c.m_Clock = &m_Scene.GetEngine().Clock();
    c.m_Handles = &m_Scene.GetEngine().Handles();
    c.m_Id = c.m_Handles->Add(&c);
    // The AddComponent<T> template has set the type already; other components are looked up by
    // their dynamic type.
    if (!c.m_Type)
    {
        const TypeInfo* type = TypeRegistry::Global().Find(typeid(c));
        c.m_Type = type ? type : &TypeRegistry::Global().Entry(typeid(c));
    }
    m_Components.push_back(std::move(component));
    return c;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component)
{
    Component& c = Attach(std::move(component));
    if (m_ActiveInHierarchy)
        m_Scene.Awaken(c);
    return c;
}
