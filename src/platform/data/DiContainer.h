#pragma once
// The scene's dependency-injection container: single bindings by type, bindings under an id string,
// and factories that copy a template object, fill its injected fields and hand back a component of it.
// A request nothing answers throws ResolutionError naming the type (and who asked). An injected field
// may be a T* or a Handle<T> alike; a bound component or object destroyed since it was bound answers null
// (an empty handle) rather than its freed memory.

#include "platform/core/Handle.h"
#include "platform/data/TypeInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

class ResolutionError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

template <class T> class PlaceholderFactory
{
  public:
    PlaceholderFactory() = default;
    explicit PlaceholderFactory(std::function<T*()> make) : m_Make(std::move(make)) {}
    T* Create() const { return m_Make(); }
    explicit operator bool() const { return static_cast<bool>(m_Make); }

  private:
    std::function<T*()> m_Make;
};

template <class T> std::string ServiceName()
{
    if (const TypeInfo* info = TypeRegistry::Global().Find(typeid(T)))
        return info->Name;
    return DemangledName(typeid(T));
}

class DiContainer
{
  public:
    // Kind single: every request of T without an id gets this instance.
    template <class T> void BindInstance(T* instance)
    {
        Bind(typeid(T), "", instance, LifeOf(instance), ServiceName<T>());
    }
    template <class T> void BindInstance(const Handle<T>& instance) { BindInstance<T>(instance.Get()); }
    // Kind cached under id: answers only requests of T that carry this id.
    template <class T> void BindInstanceWithId(const std::string& id, T* instance)
    {
        Bind(typeid(T), id, instance, LifeOf(instance), ServiceName<T>());
    }
    template <class T> void BindInstanceWithId(const std::string& id, const Handle<T>& instance)
    {
        BindInstanceWithId<T>(id, instance.Get());
    }
    template <class T> void BindFactory(std::function<T*()> make)
    {
        BindFactoryImpl(typeid(T), std::make_shared<PlaceholderFactory<T>>(std::move(make)),
                        ServiceName<T>());
    }

    template <class T> bool HasBinding(const std::string& id = "") const
    {
        return m_Instances.count({typeid(T), id}) > 0;
    }
    template <class T> T* Resolve(const std::string& id = "", const std::string& requester = "") const
    {
        return static_cast<T*>(Find(typeid(T), id, ServiceName<T>(), requester));
    }
    template <class T> PlaceholderFactory<T> ResolveFactory(const std::string& requester = "") const
    {
        return *static_cast<PlaceholderFactory<T>*>(FindFactory(typeid(T), ServiceName<T>(), requester));
    }

    // Fills every injected field of the component.
    void InjectInto(Component& component);
    void Clear();

  private:
    struct Bound
    {
        void* Instance = nullptr;
        LifeRef Life; // untracked for what has no handles (data assets, plain services)
    };
    template <class T> static LifeRef LifeOf(T* instance)
    {
        if constexpr (requires { instance->LifeReference(); })
            return instance ? instance->LifeReference() : LifeRef{};
        else
            return {};
    }

    void Bind(std::type_index type, const std::string& id, void* instance, LifeRef life,
              const std::string& typeName);
    void BindFactoryImpl(std::type_index type, std::shared_ptr<void> factory, const std::string& typeName);
    void* Find(std::type_index type, const std::string& id, const std::string& typeName,
               const std::string& requester) const;
    void* FindFactory(std::type_index type, const std::string& typeName, const std::string& requester) const;

    std::map<std::pair<std::type_index, std::string>, Bound> m_Instances;
    std::map<std::type_index, std::shared_ptr<void>> m_Factories;
};

// Resolves what an injected field of type M needs: a pointer or handle to a service, or a factory.
template <class M> struct InjectedField;
template <class T> struct InjectedField<T*>
{
    static T* Resolve(const DiContainer& c, const std::string& id, const std::string& requester)
    {
        return c.Resolve<T>(id, requester);
    }
};
template <class T> struct InjectedField<Handle<T>>
{
    static Handle<T> Resolve(const DiContainer& c, const std::string& id, const std::string& requester)
    {
        return Handle<T>(c.Resolve<T>(id, requester));
    }
};
template <class T> struct InjectedField<PlaceholderFactory<T>>
{
    static PlaceholderFactory<T> Resolve(const DiContainer& c, const std::string&,
                                         const std::string& requester)
    {
        return c.ResolveFactory<T>(requester);
    }
};
