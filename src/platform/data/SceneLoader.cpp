#include "platform/data/SceneLoader.h"

#include "platform/data/AssetLibrary.h"
#include "platform/data/Fields.h"
#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

#include <fstream>
#include <sstream>

namespace
{
const char* const OBJECT_KEYS[] = {"name", "id", "tag", "active", "position", "rotation", "scale", "components", "children"};

struct PendingComponent
{
    Component* Made;
    const nlohmann::json* Data;
    std::string Path;
};

class Builder
{
public:
    Builder(Scene& scene, AssetLibrary& assets, const std::string& file) : m_Scene(scene)
    {
        m_Context.File = file;
        m_Context.FindAsset = [&assets](const std::string& name) { return assets.Find(name); };
        m_Context.Objects = &m_Ids;
    }

    LoadedScene Build(const nlohmann::json& data)
    {
        if (!data.is_object())
            m_Context.Fail("", fmt::format("expected an object with \"objects\", found {}", JsonTypeName(data)));
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it.key() != "objects" && it.key() != "templates")
                m_Context.Fail("/" + it.key(), fmt::format("unknown key '{}' (a scene has objects and templates)", it.key()));
        BuildList(data, "objects", false, m_Result.Roots);
        BuildList(data, "templates", true, m_Result.Templates);
        for (const PendingComponent& p : m_Pending)
            LoadDescribedObject(p.Made->Type(), p.Made->Type().FromComponent(p.Made), *p.Data, m_Context, p.Path,
                                {"type", "enabled"});
        return m_Result;
    }

private:
    void BuildList(const nlohmann::json& data, const char* key, bool isTemplate, std::vector<SceneObject*>& roots)
    {
        if (!data.contains(key))
            return;
        const nlohmann::json& list = data[key];
        if (!list.is_array())
            m_Context.Fail(std::string("/") + key, fmt::format("expected a list of objects, found {}", JsonTypeName(list)));
        for (size_t i = 0; i < list.size(); ++i)
            roots.push_back(&BuildObject(list[i], nullptr, isTemplate, fmt::format("/{}/{}", key, i)));
    }

    std::string RequireString(const nlohmann::json& v, const char* key, const std::string& path)
    {
        if (!v.contains(key) || !v[key].is_string())
            m_Context.Fail(path + "/" + key, fmt::format("needs \"{}\" as a text", key));
        return v[key].get<std::string>();
    }

    void CheckObjectKeys(const nlohmann::json& v, const std::string& path)
    {
        for (auto it = v.begin(); it != v.end(); ++it)
        {
            bool known = false;
            for (const char* k : OBJECT_KEYS)
                known |= it.key() == k;
            if (!known)
                m_Context.Fail(path + "/" + it.key(), fmt::format("unknown key '{}' of a scene object", it.key()));
        }
    }

    void ApplyPose(SceneObject& o, const nlohmann::json& v, const std::string& path)
    {
        glm::vec3 p{0.0f}, r{0.0f}, s{1.0f};
        if (v.contains("position"))
            LoadFloats(v["position"], &p[0], 3, m_Context, path + "/position");
        if (v.contains("rotation"))
            LoadFloats(v["rotation"], &r[0], 3, m_Context, path + "/rotation");
        if (v.contains("scale"))
            LoadFloats(v["scale"], &s[0], 3, m_Context, path + "/scale");
        o.Node().SetLocalPosition(p);
        o.Node().SetLocalEulerAngles(r);
        o.Node().SetLocalScale(s);
    }

    SceneObject& BuildObject(const nlohmann::json& v, SceneNode* parent, bool isTemplate, const std::string& path)
    {
        if (!v.is_object())
            m_Context.Fail(path, fmt::format("expected a scene object, found {}", JsonTypeName(v)));
        CheckObjectKeys(v, path);
        SceneObject& o = m_Scene.CreateUnbuiltObject(RequireString(v, "name", path), parent, isTemplate && !parent);
        m_Result.AllObjects.push_back(&o);
        std::string id = v.contains("id") ? RequireString(v, "id", path) : o.Name();
        m_Ids[id].push_back(&o);
        if (v.contains("tag"))
            o.SetTag(RequireString(v, "tag", path));
        if (v.contains("active"))
        {
            bool active = true;
            FieldCodec<bool>::Load(v["active"], active, m_Context, path + "/active");
            o.SetActive(active);
        }
        ApplyPose(o, v, path);
        if (v.contains("components"))
            BuildComponents(o, v["components"], path + "/components");
        if (v.contains("children"))
        {
            const nlohmann::json& children = v["children"];
            if (!children.is_array())
                m_Context.Fail(path + "/children", fmt::format("expected a list of objects, found {}", JsonTypeName(children)));
            for (size_t i = 0; i < children.size(); ++i)
                BuildObject(children[i], &o.Node(), false, fmt::format("{}/children/{}", path, i));
        }
        return o;
    }

    void BuildComponents(SceneObject& o, const nlohmann::json& list, const std::string& path)
    {
        if (!list.is_array())
            m_Context.Fail(path, fmt::format("expected a list of components, found {}", JsonTypeName(list)));
        for (size_t i = 0; i < list.size(); ++i)
        {
            const std::string at = fmt::format("{}/{}", path, i);
            const nlohmann::json& c = list[i];
            if (!c.is_object())
                m_Context.Fail(at, fmt::format("expected a component, found {}", JsonTypeName(c)));
            std::string typeName = RequireString(c, "type", at);
            const TypeInfo* type = TypeRegistry::Global().Find(typeName);
            if (!type || !type->CreateComponent)
                m_Context.Fail(at + "/type", fmt::format("unknown component type '{}'", typeName));
            Component& made = m_Scene.AddUnbuiltComponent(o, type->CreateComponent());
            if (c.contains("enabled"))
            {
                bool enabled = true;
                FieldCodec<bool>::Load(c["enabled"], enabled, m_Context, at + "/enabled");
                made.SetEnabled(enabled);
            }
            m_Pending.push_back({&made, &c, at});
        }
    }

    Scene& m_Scene;
    LoadContext m_Context;
    std::unordered_map<std::string, std::vector<SceneObject*>> m_Ids;
    std::vector<PendingComponent> m_Pending;
    LoadedScene m_Result;
};
} // namespace

LoadedScene BuildScene(Scene& scene, AssetLibrary& assets, const nlohmann::json& data, const std::string& fileName)
{
    return Builder(scene, assets, fileName).Build(data);
}

nlohmann::json ReadJsonFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw SceneLoadError(fileName, "", "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    try
    {
        return nlohmann::json::parse(text.str());
    }
    catch (const nlohmann::json::parse_error& e)
    {
        throw SceneLoadError(fileName, "", fmt::format("not valid JSON (at byte {}): {}", e.byte, e.what()));
    }
}
