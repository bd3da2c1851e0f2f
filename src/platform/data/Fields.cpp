/*
 * Turns JSON values into fields, references and scene events, and later runs those events.
 * LoadDescribedObject hands each value to its field's own loader, which comes back here for
 * references, float lists, rotations and events. An event call is resolved and checked completely
 * while loading, so Invoke has only to test whether the target still lives. Errors throw through
 * LoadContext::Fail, and what was written before the throw stays written.
 */
#include "platform/data/Fields.h"

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

const char* JsonTypeName(const nlohmann::json& v)
{
    switch (v.type())
    {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "true/false";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "a whole number";
    case nlohmann::json::value_t::number_float:
        return "a number";
    case nlohmann::json::value_t::string:
        return "a text";
    case nlohmann::json::value_t::array:
        return "a list";
    case nlohmann::json::value_t::object:
        return "an object";
    default:
        return "something else";
    }
}

SceneObject* LoadContext::ResolveObject(const nlohmann::json& value, const DataPath& path) const
{
    // Null is a valid "no reference" and is accepted even in asset files; a caller that needs a
    // target must test for it, as LoadCall does.
    if (value.is_null())
        return nullptr;
    if (!value.is_string())
        Fail(path, fmt::format("expected the id of an object, found {}", JsonTypeName(value)));
    const std::string id = value.get<std::string>();
    if (!Objects)
        Fail(path, fmt::format("dangling reference '{}': data assets cannot refer to scene objects", id));
    auto it = Objects->find(id);
    if (it == Objects->end())
        Fail(path, fmt::format("dangling reference: no object has the id '{}'", id));
    // Names may repeat as long as nobody refers to them: two objects named 'Coin' are an error
    // here only once a reference says 'Coin'. Each entry must list at least one object, since
    // front() relies on it.
    if (it->second.size() > 1)
        Fail(path,
             fmt::format("ambiguous reference: {} objects have the id '{}'; give the one meant an \"id\"",
                         it->second.size(), id));
    return it->second.front();
}

DataAsset* LoadContext::ResolveAsset(const nlohmann::json& value, const DataPath& path) const
{
    if (value.is_null())
        return nullptr;
    if (!value.is_string())
        Fail(path, fmt::format("expected the name of a data asset, found {}", JsonTypeName(value)));
    const std::string name = value.get<std::string>();
    // Calling an empty std::function would throw bad_function_call, so a context without assets
    // reports the name as dangling instead.
    DataAsset* asset = FindAsset ? FindAsset(name) : nullptr;
    if (!asset)
        Fail(path, fmt::format("dangling reference: no data asset is named '{}'", name));
    return asset;
}

// `out` needs room for `count` floats. The length must match exactly, and a bad third element of
// "/m_Offset" is reported at "/m_Offset/2".
void LoadFloats(const nlohmann::json& v, float* out, int count, LoadContext& ctx, const DataPath& path)
{
    if (!v.is_array() || static_cast<int>(v.size()) != count)
        ctx.Fail(path, fmt::format("expected a list of {} numbers, found {}", count, JsonTypeName(v)));
    for (int i = 0; i < count; ++i)
        out[i] = LoadFloat(v[i], ctx, DataPath(path, i));
}

void FieldCodec<glm::quat>::Load(const nlohmann::json& v, glm::quat& out, LoadContext& ctx,
                                 const DataPath& path)
{
    // The file gives three angles, so a list of four quaternion numbers is refused.
    glm::vec3 euler;
    LoadFloats(v, &euler[0], 3, ctx, path);
    out = Math::FromEuler(euler);
}

// The keys of the file drive the loading, not the fields of the type: a field the file leaves out
// keeps the value it had. `object` must be the address of the described type itself, because the
// field loaders cast it back unchecked.
void LoadDescribedObject(const TypeInfo& type, void* object, const nlohmann::json& v, LoadContext& ctx,
                         const DataPath& path, std::initializer_list<const char*> reserved)
{
    if (!v.is_object())
        ctx.Fail(path, fmt::format("expected an object of {} fields, found {}", type.Name, JsonTypeName(v)));
    // A default nlohmann object iterates sorted by key, so no field's loader may count on another
    // field being loaded before it.
    for (auto it = v.begin(); it != v.end(); ++it)
    {
        bool isReserved = false;
        for (const char* r : reserved)
            isReserved |= it.key() == r;
        // Reserved keys are passed over before the lookup, so they are neither refused as unknown
        // nor loaded into a field of the same name.
        if (isReserved)
            continue;
        const FieldInfo* field = type.FindField(it.key());
        if (!field)
            ctx.Fail(DataPath(path, it.key()), fmt::format("unknown field '{}' of {}", it.key(), type.Name));
        field->Load(object, it.value(), ctx, DataPath(path, it.key()));
    }
}

// ---- scene events ---------------------------------------------------------------------------------

namespace
{
const std::string SET_ACTIVE = "SetActive";

// Without this a misspelt "arguments" would be ignored and the call would load without its
// argument.
void CheckKeys(const nlohmann::json& v, LoadContext& ctx, const DataPath& path)
{
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "argument")
            ctx.Fail(DataPath(path, it.key()),
                     fmt::format("unknown key '{}' of an event call (target, component, "
                                 "method, argument)",
                                 it.key()));
}

// Builds one of two kinds of call. Without "component" it is SetActive on the object, and Method
// stays null, which is how Invoke and Copy recognise it; with "component" both TargetComponent and
// Method are set.
SceneEvent::Call LoadCall(const nlohmann::json& v, LoadContext& ctx, const DataPath& path)
{
    if (!v.is_object())
        ctx.Fail(path, fmt::format("expected an event call object, found {}", JsonTypeName(v)));
    CheckKeys(v, ctx, path);
    // Reading a missing key of a const json object is undefined, so contains has to come before
    // v["method"].
    if (!v.contains("target") || !v.contains("method") || !v["method"].is_string())
        ctx.Fail(path, "an event call needs \"target\" and \"method\"");
    SceneEvent::Call call;
    call.TargetObject = ctx.ResolveObject(v["target"], DataPath(path, "target"));
    if (!call.TargetObject)
        ctx.Fail(DataPath(path, "target"), "an event call needs a target object");
    const std::string method = v["method"].get<std::string>();
    // A written "argument": null still counts as an argument, so a method that takes none refuses
    // it.
    const nlohmann::json* argument = v.contains("argument") ? &v["argument"] : nullptr;
    // The call keeps its own copy of the value, since it may fire long after the document is gone.
    if (argument)
        call.Argument = std::make_shared<const nlohmann::json>(*argument);
    if (!v.contains("component"))
    {
        if (method != SET_ACTIVE)
            ctx.Fail(DataPath(path, "method"),
                     fmt::format("objects have only the method SetActive; name a \"component\" "
                                 "for '{}'",
                                 method));
        // Invoke reads the argument as a bool without testing it, so this check must stay.
        if (!argument || !argument->is_boolean())
            ctx.Fail(path, "SetActive needs an \"argument\" of true or false");
        return call;
    }
    const std::string typeName = v["component"].is_string() ? v["component"].get<std::string>() : "";
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    if (!type)
        ctx.Fail(DataPath(path, "component"), fmt::format("unknown component type '{}'", typeName));
    // The type must match exactly: a component of a derived type is not found under its base's
    // name. If the object has several of the type, the last one is taken.
    for (const auto& c : call.TargetObject->Components())
        if (&c->Type() == type)
            call.TargetComponent = c.get();
    if (!call.TargetComponent.Get())
        ctx.Fail(DataPath(path, "component"),
                 fmt::format("object '{}' has no {} component", call.TargetObject->Name(), typeName));
    call.Method = type->FindMethod(method);
    if (!call.Method)
        ctx.Fail(DataPath(path, "method"),
                 fmt::format("{} has no method '{}' that scene events can call", typeName, method));
    // Methods with a parameter try the conversion here, so a text given where an int is wanted
    // fails at load, with its path, and not when the event fires.
    std::string problem = call.Method->CheckArgument(argument);
    if (!problem.empty())
        ctx.Fail(path, fmt::format("{}.{} {}", typeName, method, problem));
    return call;
}
} // namespace

void FieldCodec<SceneEvent>::Load(const nlohmann::json& v, SceneEvent& out, LoadContext& ctx,
                                  const DataPath& path)
{
    if (!v.is_array())
        ctx.Fail(path, fmt::format("expected a list of event calls, found {}", JsonTypeName(v)));
    // Loading replaces the calls already there instead of adding to them.
    out.Calls().clear();
    for (size_t i = 0; i < v.size(); ++i)
        out.Calls().push_back(LoadCall(v[i], ctx, DataPath(path, i)));
}

void FieldCodec<SceneEvent>::Copy(const SceneEvent& from, SceneEvent& to, CopyContext& ctx)
{
    // This copies the source's targets as well and shares its arguments; the loop then redirects
    // the targets, without which the copy's event would act on the template. Listeners are not
    // copied.
    to.Calls() = from.Calls();
    for (SceneEvent::Call& call : to.Calls())
    {
        call.TargetObject = ctx.Map(call.TargetObject.Get());
        if (call.Method)
            call.TargetComponent = ctx.Map(call.TargetComponent.Get());
    }
}

// Runs the calls in file order, then the listeners added in code.
void SceneEvent::Invoke() const
{
    const std::vector<Call> calls = m_Calls; // a call may rewire this event
    for (const Call& call : calls)
    {
        if (!call.Method)
        {
            // Handles are read just before each call, so a target destroyed by an earlier call of
            // the same event is skipped.
            if (SceneObject* object = call.TargetObject.Get())
                object->SetActive(call.Argument->get<bool>());
            continue;
        }
        // LoadCall took Method from this component's exact type, so FromComponent yields the
        // address that the method's function casts back.
        if (Component* component = call.TargetComponent.Get())
            call.Method->Invoke(component->Type().FromComponent(component), call.Argument.get());
    }
    m_Listeners.Raise();
}
