#include "platform/data/SceneLoader.h"

#include "platform/core/Math.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Fields.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/Scene.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace
{
// The path of data nested too deep runs to thousands of characters: its start and its end say enough.
std::string AbbreviatedPath(const std::string& path)
{
    constexpr size_t HEAD = 120, TAIL = 60;
    if (path.size() <= HEAD + TAIL + 5)
        return path;
    // Cut at a slash where there is one; a key longer than either part is cut where it stands.
    size_t headEnd = path.rfind('/', HEAD);
    if (headEnd == 0 || headEnd == std::string::npos)
        headEnd = HEAD;
    size_t tailStart = path.find('/', path.size() - TAIL);
    if (tailStart == std::string::npos)
        tailStart = path.size() - TAIL;
    return path.substr(0, headEnd) + "/..." + path.substr(tailStart);
}

const char* const OBJECT_KEYS[] = {"name",     "id",    "tag",        "active",  "position",
                                   "rotation", "scale", "components", "children"};

struct PendingComponent
{
    Component* Made;
    const nlohmann::json* Data;
    const DataPath* Path; // in Builder::m_Paths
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
            m_Context.Fail("",
                           fmt::format("expected an object with \"objects\", found {}", JsonTypeName(data)));
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it.key() != "objects" && it.key() != "templates")
                m_Context.Fail(DataPath(m_Root, it.key()),
                               fmt::format("unknown key '{}' (a scene has objects and templates)", it.key()));
        BuildList(data, "objects", false, m_Result.Roots);
        BuildList(data, "templates", true, m_Result.Templates);
        for (const PendingComponent& p : m_Pending)
            LoadDescribedObject(p.Made->Type(), p.Made->Type().FromComponent(p.Made), *p.Data, m_Context,
                                *p.Path, {"type", "enabled"});
        return m_Result;
    }

  private:
    void BuildList(const nlohmann::json& data, const char* key, bool isTemplate,
                   std::vector<SceneObject*>& roots)
    {
        if (!data.contains(key))
            return;
        const nlohmann::json& list = data[key];
        if (!list.is_array())
            m_Context.Fail(DataPath(m_Root, key),
                           fmt::format("expected a list of objects, found {}", JsonTypeName(list)));
        for (size_t i = 0; i < list.size(); ++i)
            roots.push_back(
                &BuildObject(list[i], nullptr, isTemplate, m_Paths.emplace_back(m_Root, key, i), 1));
    }

    std::string RequireString(const nlohmann::json& v, const char* key, const DataPath& path)
    {
        if (!v.contains(key) || !v[key].is_string())
            m_Context.Fail(DataPath(path, key), fmt::format("needs \"{}\" as a text", key));
        return v[key].get<std::string>();
    }

    void CheckObjectKeys(const nlohmann::json& v, const DataPath& path)
    {
        for (auto it = v.begin(); it != v.end(); ++it)
        {
            bool known = false;
            for (const char* k : OBJECT_KEYS)
                known |= it.key() == k;
            if (!known)
                m_Context.Fail(DataPath(path, it.key()),
                               fmt::format("unknown key '{}' of a scene object", it.key()));
        }
    }

    void ApplyPose(SceneObject& o, const nlohmann::json& v, const DataPath& path)
    {
        glm::vec3 p{0.0f}, r{0.0f}, s{1.0f};
        if (v.contains("position"))
            LoadFloats(v["position"], &p[0], 3, m_Context, DataPath(path, "position"));
        if (v.contains("rotation"))
            LoadFloats(v["rotation"], &r[0], 3, m_Context, DataPath(path, "rotation"));
        if (v.contains("scale"))
            LoadFloats(v["scale"], &s[0], 3, m_Context, DataPath(path, "scale"));
        o.Node().SetLocalPosition(p);
        o.Node().SetLocalEulerAngles(r);
        o.Node().SetLocalScale(s);
    }

    // Recursive, once per level of children: `depth` is bounded by MAX_OBJECT_DEPTH.
    SceneObject& BuildObject(const nlohmann::json& v, SceneNode* parent, bool isTemplate,
                             const DataPath& path, int depth)
    {
        if (depth > MAX_OBJECT_DEPTH)
            m_Context.Fail(
                AbbreviatedPath(path.Text()),
                fmt::format("scene objects nested deeper than {} levels of children", MAX_OBJECT_DEPTH));
        if (!v.is_object())
            m_Context.Fail(path, fmt::format("expected a scene object, found {}", JsonTypeName(v)));
        CheckObjectKeys(v, path);
        SceneObject& o =
            m_Scene.CreateUnbuiltObject(RequireString(v, "name", path), parent, isTemplate && !parent);
        m_Result.AllObjects.push_back(&o);
        std::string id = v.contains("id") ? RequireString(v, "id", path) : o.Name();
        m_Ids[id].push_back(&o);
        if (v.contains("tag"))
            o.SetTag(RequireString(v, "tag", path));
        if (v.contains("active"))
        {
            bool active = true;
            FieldCodec<bool>::Load(v["active"], active, m_Context, DataPath(path, "active"));
            o.SetActive(active);
        }
        ApplyPose(o, v, path);
        if (v.contains("components"))
            BuildComponents(o, v["components"], path);
        if (v.contains("children"))
        {
            const nlohmann::json& children = v["children"];
            if (!children.is_array())
                m_Context.Fail(DataPath(path, "children"),
                               fmt::format("expected a list of objects, found {}", JsonTypeName(children)));
            for (size_t i = 0; i < children.size(); ++i)
                BuildObject(children[i], &o.Node(), false, m_Paths.emplace_back(path, "children", i),
                            depth + 1);
        }
        return o;
    }

    // `objectPath` lives in m_Paths, like the paths kept for each component's fields.
    void BuildComponents(SceneObject& o, const nlohmann::json& list, const DataPath& objectPath)
    {
        if (!list.is_array())
            m_Context.Fail(DataPath(objectPath, "components"),
                           fmt::format("expected a list of components, found {}", JsonTypeName(list)));
        for (size_t i = 0; i < list.size(); ++i)
        {
            const DataPath& at = m_Paths.emplace_back(objectPath, "components", i);
            const nlohmann::json& c = list[i];
            if (!c.is_object())
                m_Context.Fail(at, fmt::format("expected a component, found {}", JsonTypeName(c)));
            std::string typeName = RequireString(c, "type", at);
            const TypeInfo* type = TypeRegistry::Global().Find(typeName);
            if (!type || !type->CreateComponent)
                m_Context.Fail(DataPath(at, "type"), fmt::format("unknown component type '{}'", typeName));
            Component& made = m_Scene.AddUnbuiltComponent(o, type->CreateComponent());
            if (c.contains("enabled"))
            {
                bool enabled = true;
                FieldCodec<bool>::Load(c["enabled"], enabled, m_Context, DataPath(at, "enabled"));
                made.SetEnabled(enabled);
            }
            m_Pending.push_back({&made, &c, &at});
        }
    }

    Scene& m_Scene;
    LoadContext m_Context;
    const DataPath m_Root;
    // The paths of objects and components, kept for the components' fields, which load after every object
    // is built (so references can name any of them). A deque never moves what it holds.
    std::deque<DataPath> m_Paths;
    std::unordered_map<std::string, std::vector<SceneObject*>> m_Ids;
    std::vector<PendingComponent> m_Pending;
    LoadedScene m_Result;
};
} // namespace

LoadedScene BuildScene(Scene& scene, AssetLibrary& assets, const nlohmann::json& data,
                       const std::string& fileName)
{
    return Builder(scene, assets, fileName).Build(data);
}

nlohmann::json ReadJsonFile(const std::string& fileName)
{
    return ParseJsonText(ReadTextFile(fileName), fileName);
}

std::string ReadTextFile(const std::string& fileName)
{
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
        throw SceneLoadError(fileName, "", "cannot open the file (it is a folder)");
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw SceneLoadError(fileName, "", "cannot open the file");
    // Read at once into a string of the file's size: through a string stream a level is copied three
    // times, into fresh memory each time. Whatever the size did not cover (a file that grew, or one that
    // cannot seek) is read on as a stream.
    std::string text;
    const std::streamoff size = in.seekg(0, std::ios::end) ? static_cast<std::streamoff>(in.tellg()) : -1;
    in.clear();
    in.seekg(0, std::ios::beg);
    in.clear();
    if (size > 0)
    {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in.bad() && !in.eof())
    {
        std::stringstream rest;
        rest << in.rdbuf();
        text += rest.str();
    }
    if (in.bad())
        throw SceneLoadError(fileName, "", "cannot read the file");
    return text;
}

namespace
{
// Builds the document like the library's own parser, and keeps the JSON path of where it is, so that a
// number out of range or data nested too deep is reported with its path. Stops at the first problem.
class PathTrackingSax
{
  public:
    using Json = nlohmann::json;

    explicit PathTrackingSax(Json& result) : m_Dom(result, false) {}

    bool null() { return Value(m_Dom.null()); }
    bool boolean(bool v) { return Value(m_Dom.boolean(v)); }
    bool number_integer(Json::number_integer_t v) { return Value(m_Dom.number_integer(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value(m_Dom.number_unsigned(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& s)
    {
        return Value(m_Dom.number_float(v, s));
    }
    bool string(Json::string_t& v) { return Value(m_Dom.string(v)); }
    bool binary(Json::binary_t& v) { return Value(m_Dom.binary(v)); }
    bool start_object(std::size_t n) { return Open(false) && m_Dom.start_object(n); }
    bool key(Json::string_t& k)
    {
        m_Levels.back().Key = k;
        return m_Dom.key(k);
    }
    bool end_object() { return Close(m_Dom.end_object()); }
    bool start_array(std::size_t n) { return Open(true) && m_Dom.start_array(n); }
    bool end_array() { return Close(m_Dom.end_array()); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e)
    {
        if (e.id == 406) // number overflow: the lexer read a number that no double holds
            m_Problem = {Path(), fmt::format("the number {} is beyond the range of a double", token)};
        else
            m_Problem = {"", fmt::format("not valid JSON (at byte {}): {}", position, e.what())};
        return false;
    }

    // Path and problem of the first error; the problem is empty when there was none.
    const std::pair<std::string, std::string>& Problem() const { return m_Problem; }

  private:
    struct Level
    {
        bool IsArray = false;
        size_t Index = 0; // the element being read
        std::string Key;  // the member being read
    };

    bool Value(bool ok)
    {
        if (!m_Levels.empty() && m_Levels.back().IsArray)
            ++m_Levels.back().Index;
        return ok;
    }
    bool Open(bool isArray)
    {
        if (m_Levels.size() >= static_cast<size_t>(MAX_JSON_DEPTH))
        {
            m_Problem = {AbbreviatedPath(Path()),
                         fmt::format("lists and objects nested deeper than {} levels", MAX_JSON_DEPTH)};
            return false;
        }
        m_Levels.push_back({isArray, 0, {}});
        return true;
    }
    bool Close(bool ok)
    {
        m_Levels.pop_back();
        return Value(ok);
    }
    std::string Path() const
    {
        std::string path;
        for (const Level& level : m_Levels)
            path += level.IsArray ? "/" + std::to_string(level.Index) : "/" + level.Key;
        return path;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_Dom;
    std::vector<Level> m_Levels;
    std::pair<std::string, std::string> m_Problem;
};
} // namespace

nlohmann::json ParseJsonText(std::string_view text, const std::string& fileName)
{
    nlohmann::json result;
    // Sound data, as shipped, goes the quick way; the rest through the library, for its error messages.
    if (ReadJsonQuickly(text, result))
        return result;
    result = nlohmann::json();
    PathTrackingSax sax(result);
    const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    if (!parsed || !sax.Problem().second.empty())
    {
        if (sax.Problem().second.empty()) // cannot happen: every refusal above records its problem
            throw SceneLoadError(fileName, "", "not valid JSON");
        throw SceneLoadError(fileName, sax.Problem().first, sax.Problem().second);
    }
    return result;
}
