/*
 * Keeps a scene's bindings in two maps, instances by type and id, factories by type alone, and
 * hands them out as untyped pointers that the header's templates cast back. Whatever a component
 * injects has to be bound before InjectInto reaches it, because each field is looked up on the
 * spot and an unanswered request throws. Instances are borrowed and watched through a life
 * reference, while factories are owned here.
 */
#include "platform/data/DiContainer.h"

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

#include <fmt/format.h>

namespace
{
std::string Asker(const std::string& requester)
{
    return requester.empty() ? "" : requester + " needs ";
}
} // namespace

void DiContainer::Bind(std::type_index type, const std::string& id, void* instance, LifeRef life,
                       const std::string& typeName)
{
    // The id is part of the key, so one type can be bound plainly and again under "ui"; only the
    // same pair twice is refused, never overwritten.
    auto key = std::make_pair(type, id);
    if (m_Instances.count(key))
        throw ResolutionError(id.empty() ? fmt::format("{} is bound twice", typeName)
                                         : fmt::format("{} with id \"{}\" is bound twice", typeName, id));
    // With null refused here, a null from Find can only mean that the bound object has since been
    // destroyed.
    if (!instance)
        throw ResolutionError(
            id.empty()
                ? fmt::format("the binding of {} has no instance; set it in the scene file", typeName)
                : fmt::format("the binding of {} with id \"{}\" has no instance; set it in the scene file",
                              typeName, id));
    m_Instances[key] = Bound{instance, life};
}

void DiContainer::BindFactoryImpl(std::type_index type, std::shared_ptr<void> factory,
                                  const std::string& typeName)
{
    if (m_Factories.count(type))
        throw ResolutionError(fmt::format("the factory of {} is bound twice", typeName));
    // The shared_ptr<void> still deletes the factory as its real type.
    m_Factories[type] = std::move(factory);
}

void* DiContainer::Find(std::type_index type, const std::string& id, const std::string& typeName,
                        const std::string& requester) const
{
    auto it = m_Instances.find({type, id});
    // A dead instance still counts as bound: the request gets null instead of an error, and
    // binding the pair again throws until Clear.
    if (it != m_Instances.end())
        return it->second.Life.IsLive() ? it->second.Instance : nullptr;
    if (id.empty())
        throw ResolutionError(
            fmt::format("{}{}, but nothing is bound for {}; bind it in the scene's installer",
                        Asker(requester), typeName, typeName));
    throw ResolutionError(
        fmt::format("{}{} with id \"{}\", but nothing is bound for it; bind it in the scene's installer",
                    Asker(requester), typeName, id));
}

void* DiContainer::FindFactory(std::type_index type, const std::string& typeName,
                               const std::string& requester) const
{
    auto it = m_Factories.find(type);
    if (it == m_Factories.end())
        throw ResolutionError(
            fmt::format("{}a factory of {}, but none is bound; bind it in the scene's installer",
                        Asker(requester), typeName));
    return it->second.get();
}

void DiContainer::InjectInto(Component& component)
{
    const TypeInfo& type = component.Type();
    if (type.Injects.empty())
        return;
    // The inject functions cast the void* straight to the concrete type, so they need that type's
    // address, which may differ from the Component's.
    void* object = type.FromComponent(&component);
    for (const InjectInfo& field : type.Injects)
    {
        std::string requester =
            fmt::format("{} on '{}' (field {})", type.Name, component.Object().Name(), field.Name);
        field.Inject(object, *this, requester);
    }
}

void DiContainer::Clear()
{
    m_Instances.clear();
    m_Factories.clear();
}
