#pragma once
// What the engine knows about a component or data-asset type: its name in scene files, how to make
// one, its authored fields (one description serves loading and copying), its injected fields and the
// methods scene events may call, and which per-frame lists it ticks on. Filled by RegisterType<T> (see
// Fields.h).

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

class Component;
class DataPath;
class DataAsset;
class DiContainer;
struct LoadContext;
struct CopyContext;

struct FieldInfo
{
    std::string Name;
    std::function<void(void* object, const nlohmann::json& value, LoadContext& context, const DataPath& path)>
        Load;
    std::function<void(const void* source, void* target, CopyContext& context)> Copy;
};

struct InjectInfo
{
    std::string Name;
    std::function<void(void* object, DiContainer& container, const std::string& requester)> Inject;
};

// A method a scene event can call: no argument, or one argument read from the scene file.
struct MethodInfo
{
    std::string Name;
    std::function<void(void* object, const nlohmann::json* argument)> Invoke;
    std::function<std::string(const nlohmann::json* argument)> CheckArgument; // empty string when fine
};

struct TypeInfo
{
    std::string Name;
    std::type_index Type = typeid(void);
    std::function<std::unique_ptr<Component>()> CreateComponent;
    std::function<std::unique_ptr<DataAsset>()> CreateAsset;
    // From the base pointer to the exact type, as the field functions expect.
    std::function<void*(Component*)> FromComponent;
    std::function<void*(DataAsset*)> FromAsset;
    std::vector<FieldInfo> Fields;
    std::vector<InjectInfo> Injects;
    std::vector<MethodInfo> Methods;
    // Bit n set: the type overrides the handler of TickList n, so its components go on that list.
    // Types the registry never saw as templates tick everywhere (their empty handlers cost a call).
    uint8_t TickMask = 0b111;

    const FieldInfo* FindField(const std::string& name) const;
    const MethodInfo* FindMethod(const std::string& name) const;
    void CopyFields(const Component& source, Component& target, CopyContext& context) const;
};

std::string DemangledName(const std::type_info& type);

class TypeRegistry
{
  public:
    static TypeRegistry& Global();

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The entry of a type, made bare (name and constructor only) if it was never registered.
    template <class T> const TypeInfo& Ensure();
    // Registration proper lives in Fields.h (it needs the field codecs).
    TypeInfo& Entry(std::type_index type);
    void Rename(TypeInfo& info, const std::string& name);

  private:
    std::map<std::type_index, std::unique_ptr<TypeInfo>> m_ByType;
    std::map<std::string, TypeInfo*> m_ByName;
};

// Which per-frame handlers T overrides, as a TypeInfo::TickMask. An override that is not reachable from
// here (a private one) counts as overriding.
template <class T> constexpr uint8_t TickMaskOf()
{
    uint8_t mask = 0;
    if constexpr (!requires { &T::FixedUpdate; })
        mask |= 1;
    else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= 1;
    if constexpr (!requires { &T::Update; })
        mask |= 2;
    else if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        mask |= 2;
    if constexpr (!requires { &T::LateUpdate; })
        mask |= 4;
    else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= 4;
    return mask;
}

template <class T> const TypeInfo& TypeRegistry::Ensure()
{
    if (const TypeInfo* info = Find(typeid(T)))
        return *info;
    TypeInfo& info = Entry(typeid(T));
    Rename(info, DemangledName(typeid(T)));
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>)
    {
        info.CreateComponent = [] { return std::unique_ptr<Component>(new T()); };
        info.FromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
        info.TickMask = TickMaskOf<T>();
    }
    return info;
}

template <class T> const TypeInfo& TypeOf()
{
    return TypeRegistry::Global().Ensure<T>();
}
