#pragma once
// The one description of a type's authored fields. A component or data asset describes itself once:
//
//   static void Describe(Fields<Joystick>& f)
//   {
//       f.Field("timeToActivate", &Joystick::timeToActivate)
//        .Field("joystickBase", &Joystick::joystickBase)
//        .Inject("m_Camera", &Joystick::m_Camera, "ui");
//   }
//
// and that description loads scenes and assets (rejecting unknown fields, wrong types and dangling
// references with the file and JSON path), copies templates (remapping references into the copy) and
// tells the container what to inject. Defaults are the members' initialisers.
//
// A link to a component or scene object is described as a Handle<T> exactly as a T* would be: it loads
// from the same reference, copies into the copy and is injected alike, and reads as gone once its
// target is destroyed. Hold a handle wherever the target can be destroyed first.
//
// A derived type takes its base class's description with Base<B>() where its base's fields belong in
// the order: `f.Base<CollectableBase>().Field("m_Amount", ...)`. A name described twice is refused at
// registration, and a registered type that has only its base's Describe does not compile.

#include "platform/core/Handle.h"
#include "platform/core/Text.h"
#include "platform/data/DataAsset.h"
#include "platform/data/DataPath.h"
#include "platform/data/DiContainer.h"
#include "platform/data/TypeInfo.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneEvent.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// One clear line: file, JSON path, problem (control characters of names echoed from the data escaped).
class SceneLoadError : public std::runtime_error
{
  public:
    SceneLoadError(const std::string& file, const std::string& path, const std::string& problem)
        : std::runtime_error(
              EscapeControlCharacters(fmt::format("{}: {}: {}", file, path.empty() ? "/" : path, problem)))
    {
    }
};

struct LoadContext
{
    std::string File;
    // Finds a data asset by object name; empty when no assets can be named.
    std::function<DataAsset*(const std::string&)> FindAsset;
    // Reference ids of the scene being loaded (an object's "id", else its name); null for asset files.
    const std::unordered_map<std::string, std::vector<SceneObject*>>* Objects = nullptr;

    [[noreturn]] void Fail(const DataPath& path, const std::string& problem) const
    {
        throw SceneLoadError(File, path.Text(), problem);
    }
    SceneObject* ResolveObject(const nlohmann::json& value, const DataPath& path) const;
    DataAsset* ResolveAsset(const nlohmann::json& value, const DataPath& path) const;
};

const char* JsonTypeName(const nlohmann::json& value);

// Names for an enumeration in scene files: specialise with `static constexpr std::array Names{...}`.
template <class E> struct EnumNames;

template <class S> const TypeInfo& StructInfo();

template <class T, class Enable = void> struct FieldCodec
{
    static_assert(sizeof(T) == 0, "this field type has no codec: add a FieldCodec specialisation");
};

template <class T> struct PlainCopy
{
    static void Copy(const T& from, T& to, CopyContext&) { to = from; }
};

template <> struct FieldCodec<bool> : PlainCopy<bool>
{
    static void Load(const nlohmann::json& v, bool& out, LoadContext& ctx, const DataPath& path)
    {
        if (!v.is_boolean())
            ctx.Fail(path, fmt::format("expected true or false, found {}", JsonTypeName(v)));
        out = v.get<bool>();
    }
};

// Numbers out of range are refused like wrong types: a whole number must fit an int, a number a float.
template <> struct FieldCodec<int> : PlainCopy<int>
{
    static void Load(const nlohmann::json& v, int& out, LoadContext& ctx, const DataPath& path)
    {
        if (!v.is_number_integer())
            ctx.Fail(path, fmt::format("expected a whole number, found {}", JsonTypeName(v)));
        constexpr int64_t MIN = std::numeric_limits<int>::min(), MAX = std::numeric_limits<int>::max();
        if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(MAX)
                                   : v.get<int64_t>() < MIN || v.get<int64_t>() > MAX)
            ctx.Fail(path,
                     fmt::format("expected a whole number from {} to {}, found {}", MIN, MAX, v.dump()));
        out = static_cast<int>(v.get<int64_t>());
    }
};

// A number as a float; one beyond the float range (it would become infinity) is refused.
inline float LoadFloat(const nlohmann::json& v, LoadContext& ctx, const DataPath& path)
{
    if (!v.is_number())
        ctx.Fail(path, fmt::format("expected a number, found {}", JsonTypeName(v)));
    const double value = v.get<double>();
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
        ctx.Fail(path, fmt::format("the number {} is beyond the range of a float", value));
    return static_cast<float>(value);
}

template <> struct FieldCodec<float> : PlainCopy<float>
{
    static void Load(const nlohmann::json& v, float& out, LoadContext& ctx, const DataPath& path)
    {
        out = LoadFloat(v, ctx, path);
    }
};

template <> struct FieldCodec<std::string> : PlainCopy<std::string>
{
    static void Load(const nlohmann::json& v, std::string& out, LoadContext& ctx, const DataPath& path)
    {
        if (!v.is_string())
            ctx.Fail(path, fmt::format("expected a text, found {}", JsonTypeName(v)));
        out = v.get<std::string>();
    }
};

void LoadFloats(const nlohmann::json& v, float* out, int count, LoadContext& ctx, const DataPath& path);

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> : PlainCopy<glm::vec<N, float, glm::defaultp>>
{
    static void Load(const nlohmann::json& v, glm::vec<N, float, glm::defaultp>& out, LoadContext& ctx,
                     const DataPath& path)
    {
        LoadFloats(v, &out[0], N, ctx, path);
    }
};

// Rotations are authored as Euler angles in degrees, [x, y, z].
template <> struct FieldCodec<glm::quat> : PlainCopy<glm::quat>
{
    static void Load(const nlohmann::json& v, glm::quat& out, LoadContext& ctx, const DataPath& path);
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E>
{
    static void Load(const nlohmann::json& v, E& out, LoadContext& ctx, const DataPath& path)
    {
        const auto& names = EnumNames<E>::Names;
        if (v.is_string())
        {
            for (size_t i = 0; i < names.size(); ++i)
                if (v.get<std::string>() == names[i])
                {
                    out = static_cast<E>(i);
                    return;
                }
            ctx.Fail(path,
                     fmt::format("'{}' is not one of {}", v.get<std::string>(), fmt::join(names, ", ")));
        }
        if ((v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0)) &&
            v.get<uint64_t>() < names.size())
        {
            out = static_cast<E>(v.get<uint64_t>());
            return;
        }
        ctx.Fail(path, fmt::format("expected one of {}, found {}", fmt::join(names, ", "), JsonTypeName(v)));
    }
};

template <class T> struct FieldCodec<std::vector<T>>
{
    static void Load(const nlohmann::json& v, std::vector<T>& out, LoadContext& ctx, const DataPath& path)
    {
        if (!v.is_array())
            ctx.Fail(path, fmt::format("expected a list, found {}", JsonTypeName(v)));
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            FieldCodec<T>::Load(v[i], out[i], ctx, DataPath(path, i));
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, CopyContext& ctx)
    {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            FieldCodec<T>::Copy(from[i], to[i], ctx);
    }
};

template <> struct FieldCodec<SceneObject*>
{
    static void Load(const nlohmann::json& v, SceneObject*& out, LoadContext& ctx, const DataPath& path)
    {
        out = ctx.ResolveObject(v, path);
    }
    static void Copy(SceneObject* const& from, SceneObject*& to, CopyContext& ctx) { to = ctx.Map(from); }
};

template <> struct FieldCodec<SceneNode*>
{
    static void Load(const nlohmann::json& v, SceneNode*& out, LoadContext& ctx, const DataPath& path)
    {
        SceneObject* o = ctx.ResolveObject(v, path);
        out = o ? &o->Node() : nullptr;
    }
    static void Copy(SceneNode* const& from, SceneNode*& to, CopyContext& ctx)
    {
        to = from ? &ctx.Map(&from->Object())->Node() : nullptr;
    }
};

// A component reference names the object; the field's type says which component of it.
template <class T> struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>>
{
    static void Load(const nlohmann::json& v, T*& out, LoadContext& ctx, const DataPath& path)
    {
        SceneObject* o = ctx.ResolveObject(v, path);
        out = o ? o->GetComponent<T>() : nullptr;
        if (o && !out)
            ctx.Fail(path, fmt::format("object '{}' has no {} component", o->Name(), ServiceName<T>()));
    }
    static void Copy(T* const& from, T*& to, CopyContext& ctx)
    {
        to = static_cast<T*>(ctx.Map(static_cast<Component*>(from)));
    }
};

// A handle is authored and copied as the pointer it holds; a destroyed source copies as gone.
template <class T> struct FieldCodec<Handle<T>>
{
    static void Load(const nlohmann::json& v, Handle<T>& out, LoadContext& ctx, const DataPath& path)
    {
        T* target = nullptr;
        FieldCodec<T*>::Load(v, target, ctx, path);
        out = target;
    }
    static void Copy(const Handle<T>& from, Handle<T>& to, CopyContext& ctx)
    {
        T* target = nullptr;
        if (T* source = from.Get())
            FieldCodec<T*>::Copy(source, target, ctx);
        to = target;
    }
};

template <class T> struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<DataAsset, T>>>
{
    static void Load(const nlohmann::json& v, T*& out, LoadContext& ctx, const DataPath& path)
    {
        DataAsset* asset = ctx.ResolveAsset(v, path);
        out = dynamic_cast<T*>(asset);
        if (asset && !out)
            ctx.Fail(path, fmt::format("data asset '{}' is not a {}", asset->Name(), ServiceName<T>()));
    }
    static void Copy(T* const& from, T*& to, CopyContext&) { to = from; } // shared by reference
};

template <> struct FieldCodec<SceneEvent>
{
    static void Load(const nlohmann::json& v, SceneEvent& out, LoadContext& ctx, const DataPath& path);
    static void Copy(const SceneEvent& from, SceneEvent& to, CopyContext& ctx);
};

// Plain structs that describe themselves (a price entry, a level of an upgrade track, ...).
template <class S>
requires requires
{
    &S::Describe;
}
struct FieldCodec<S>
{
    static void Load(const nlohmann::json& v, S& out, LoadContext& ctx, const DataPath& path);
    static void Copy(const S& from, S& to, CopyContext& ctx)
    {
        for (const FieldInfo& f : StructInfo<S>().Fields)
            f.Copy(&from, &to, ctx);
    }
};

void LoadDescribedObject(const TypeInfo& type, void* object, const nlohmann::json& v, LoadContext& ctx,
                         const DataPath& path, std::initializer_list<const char*> reserved = {});

template <class S>
requires requires
{
    &S::Describe;
}
void FieldCodec<S>::Load(const nlohmann::json& v, S& out, LoadContext& ctx, const DataPath& path)
{
    LoadDescribedObject(StructInfo<S>(), &out, v, ctx, path);
}

template <class T> class Fields
{
  public:
    explicit Fields(TypeInfo& info) : m_Info(info) {}

    template <class M, class C> Fields& Field(const char* name, M C::*member)
    {
        static_assert(std::is_base_of_v<C, T>);
        Add(m_Info.Fields,
            FieldInfo{name,
                      [member](void* o, const nlohmann::json& v, LoadContext& ctx, const DataPath& path)
                      { FieldCodec<M>::Load(v, static_cast<T*>(o)->*member, ctx, path); },
                      [member](const void* from, void* to, CopyContext& ctx) {
                          FieldCodec<M>::Copy(static_cast<const T*>(from)->*member,
                                              static_cast<T*>(to)->*member, ctx);
                      }});
        return *this;
    }

    // A field the container fills: a service pointer (optionally under an id) or a factory.
    template <class M, class C> Fields& Inject(const char* name, M C::*member, std::string id = "")
    {
        static_assert(std::is_base_of_v<C, T>);
        Add(m_Info.Injects,
            InjectInfo{name, [member, id](void* o, DiContainer& container, const std::string& requester) {
                           static_cast<T*>(o)->*member = InjectedField<M>::Resolve(container, id, requester);
                       }});
        return *this;
    }

    template <class C> Fields& Method(const char* name, void (C::*method)())
    {
        Add(m_Info.Methods,
            MethodInfo{name, [method](void* o, const nlohmann::json*) { (static_cast<T*>(o)->*method)(); },
                       [](const nlohmann::json* arg)
                       { return arg ? std::string("takes no argument") : std::string(); }});
        return *this;
    }

    template <class C, class A> Fields& Method(const char* name, void (C::*method)(A))
    {
        using Arg = std::decay_t<A>;
        Add(m_Info.Methods, MethodInfo{name,
                                       [method](void* o, const nlohmann::json* arg)
                                       {
                                           Arg value{};
                                           LoadContext quiet;
                                           FieldCodec<Arg>::Load(*arg, value, quiet, "");
                                           (static_cast<T*>(o)->*method)(value);
                                       },
                                       [](const nlohmann::json* arg)
                                       {
                                           if (!arg)
                                               return std::string("needs an \"argument\"");
                                           try
                                           {
                                               Arg value{};
                                               LoadContext quiet;
                                               FieldCodec<Arg>::Load(*arg, value, quiet, "");
                                               return std::string();
                                           }
                                           catch (const SceneLoadError& e)
                                           {
                                               return std::string("bad argument: ") + e.what();
                                           }
                                       }});
        return *this;
    }

    // Replays the description of the base class B (fields, injected fields, scene-event methods) into
    // this one. The functions are handed a B*, adjusted from the T* they get: B need not be the first base.
    template <class B> Fields& Base()
    {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() names a base class of T");
        static_assert(
            requires(Fields<B> & f) { B::Describe(f); }, "the base class has no field description");
        TypeInfo base;
        base.Name = DemangledName(typeid(B));
        Fields<B> described(base);
        B::Describe(described);
        for (FieldInfo& f : base.Fields)
            Add(m_Info.Fields,
                FieldInfo{std::move(f.Name),
                          [load = std::move(f.Load)](void* o, const nlohmann::json& v, LoadContext& ctx,
                                                     const DataPath& path) { load(Up<B>(o), v, ctx, path); },
                          [copy = std::move(f.Copy)](const void* from, void* to, CopyContext& ctx)
                          { copy(Up<B>(from), Up<B>(to), ctx); }});
        for (InjectInfo& i : base.Injects)
            Add(m_Info.Injects,
                InjectInfo{std::move(i.Name),
                           [inject = std::move(i.Inject)](void* o, DiContainer& c, const std::string& r)
                           { inject(Up<B>(o), c, r); }});
        for (MethodInfo& m : base.Methods)
            Add(m_Info.Methods, MethodInfo{std::move(m.Name),
                                           [invoke = std::move(m.Invoke)](void* o, const nlohmann::json* arg)
                                           { invoke(Up<B>(o), arg); },
                                           std::move(m.CheckArgument)});
        return *this;
    }

  private:
    template <class B> static B* Up(void* o) { return static_cast<B*>(static_cast<T*>(o)); }
    template <class B> static const B* Up(const void* o)
    {
        return static_cast<const B*>(static_cast<const T*>(o));
    }

    // Scene files name fields and methods, so a second entry of one name could never be reached.
    template <class Info> void Add(std::vector<Info>& list, Info info)
    {
        for (const Info& existing : list)
            if (existing.Name == info.Name)
                throw std::logic_error(fmt::format("{} describes '{}' twice", m_Info.Name, info.Name));
        list.push_back(std::move(info));
    }

    TypeInfo& m_Info;
};

template <class T> void DescribeInto(TypeInfo& info)
{
    info.Fields.clear();
    info.Injects.clear();
    info.Methods.clear();
    Fields<T> fields(info);
    if constexpr (requires(Fields<T> & f) { T::Describe(f); })
        T::Describe(fields);
    else
        // Only a base class's Describe is in reach: T would silently load and copy none of its fields.
        static_assert(
            !requires { &T::Describe; },
            "this type inherits its base's Describe but has none of its own; give it "
            "`static void Describe(Fields<T>& f) { f.Base<TheBase>(); }`");
}

template <class S> const TypeInfo& StructInfo()
{
    static const TypeInfo info = []
    {
        TypeInfo i;
        i.Name = DemangledName(typeid(S));
        i.Type = typeid(S);
        DescribeInto<S>(i);
        return i;
    }();
    return info;
}

// Registers a component or data-asset type under its name in scene and asset files.
template <class T> TypeInfo& RegisterType(const std::string& name)
{
    TypeRegistry& registry = TypeRegistry::Global();
    TypeInfo& info = registry.Entry(typeid(T));
    registry.Rename(info, name);
    if constexpr (std::is_base_of_v<Component, T>)
    {
        if constexpr (!std::is_abstract_v<T>)
            info.CreateComponent = [] { return std::unique_ptr<Component>(new T()); };
        info.FromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
        info.TickMask = TickMaskOf<T>();
    }
    if constexpr (std::is_base_of_v<DataAsset, T>)
    {
        if constexpr (!std::is_abstract_v<T>)
            info.CreateAsset = [] { return std::unique_ptr<DataAsset>(new T()); };
        info.FromAsset = [](DataAsset* a) -> void* { return static_cast<T*>(a); };
    }
    DescribeInto<T>(info);
    return info;
}
