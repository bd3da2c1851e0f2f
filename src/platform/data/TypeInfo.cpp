/*
 * Looks up and maintains the descriptions of component types. The registry owns each TypeInfo in
 * the map by type, and the map by name only points into it. Entry creates a nameless record, and
 * Rename then makes it findable by name.
 */
#include "platform/data/TypeInfo.h"

#include "platform/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>

const FieldInfo* TypeInfo::FindField(const std::string& name) const
{
    for (const FieldInfo& f : Fields)
        if (f.Name == name)
            return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& name) const
{
    for (const MethodInfo& m : Methods)
        if (m.Name == name)
            return &m;
    return nullptr;
}

void TypeInfo::CopyFields(const Component& source, Component& target, CopyContext& context) const
{
    // The field functions take untyped pointers, so both sides are first converted to the exact
    // type; the source is still only handed on as const.
    const void* from = FromComponent(const_cast<Component*>(&source));
    void* to = FromComponent(&target);
    for (const FieldInfo& f : Fields)
        f.Copy(from, to, context);
}

std::string DemangledName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

TypeRegistry& TypeRegistry::Global()
{
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const
{
    auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const
{
    auto it = m_ByType.find(type);
    return it == m_ByType.end() ? nullptr : it->second.get();
}

TypeInfo& TypeRegistry::Entry(std::type_index type)
{
    auto& slot = m_ByType[type];
    // The record sits behind a pointer, so references handed out stay valid as the map grows.
    if (!slot)
    {
        slot = std::make_unique<TypeInfo>();
        slot->Type = type;
    }
    return *slot;
}

void TypeRegistry::Rename(TypeInfo& info, const std::string& name)
{
    // Drops the old key while info.Name still holds it; a new entry has none.
    if (!info.Name.empty())
        m_ByName.erase(info.Name);
    info.Name = name;
    m_ByName[name] = &info;
}
