#pragma once
// Materials: how a renderer's surface looks. A material has a shading mode, the main colour "_Color",
// named float properties (e.g. "_AlphaControl", 1 = shown, 0 = gone), further named colours and a
// main-texture offset. A renderer's material slot either names a shared `MaterialAsset` (a data asset:
// changing it changes every renderer that shares it) or holds its own instance; asking a renderer for
// its material makes that instance on first use, so recolouring one object changes no other.

#include "platform/data/DataAsset.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

template <class T> class Fields;
template <class E> struct EnumNames;
template <class T, class Enable> struct FieldCodec;
class DataPath;
struct LoadContext;
struct CopyContext;

enum class MaterialShader
{
    Lit,     // the sun and ambient light, with fog
    Unlit,   // flat colour, no light (glows, UI-like world pieces)
    Additive // adds its colour (beams, sparks)
};

template <> struct EnumNames<MaterialShader>
{
    static constexpr std::array<const char*, 3> Names{"Lit", "Unlit", "Additive"};
};

struct MaterialFloat
{
    std::string name;
    float value = 0.0f;
    static void Describe(Fields<MaterialFloat>& f);
};

struct MaterialColor
{
    std::string name;
    glm::vec4 value{1.0f};
    static void Describe(Fields<MaterialColor>& f);
};

class Material
{
  public:
    static constexpr const char* COLOR = "_Color";
    static constexpr const char* ALPHA_CONTROL = "_AlphaControl";

    MaterialShader shader = MaterialShader::Lit;
    glm::vec4 color{1.0f};             // "_Color"
    std::vector<MaterialFloat> floats; // named float properties
    std::vector<MaterialColor> colors; // named colours other than "_Color"
    glm::vec2 mainTextureOffset{0.0f};

    static void Describe(Fields<Material>& f);

    // A colour property; "_Color" is the main colour. Unknown names read as opaque white.
    glm::vec4 GetColor(std::string_view name = COLOR) const;
    void SetColor(std::string_view name, const glm::vec4& value);
    void SetColor(const glm::vec4& value) { color = value; }
    // A float property; unknown names read as 0, and setting one adds it.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    bool HasProperty(std::string_view name) const;

    // The alpha the renderer draws with: the colour's alpha times "_AlphaControl" when present.
    float Opacity() const;
    bool IsTransparent() const { return shader == MaterialShader::Additive || Opacity() < 0.999f; }
};

// A material shared by reference between renderers (type "Material" in asset files).
class MaterialAsset : public DataAsset, public Material
{
  public:
    static void Describe(Fields<MaterialAsset>& f);
};

// A renderer's material slots (see the top of this file). Scene files write the list as entries that
// are either the name of a MaterialAsset or an inline material object.
class MaterialList
{
  public:
    MaterialList() = default;
    MaterialList(const MaterialList& other) { *this = other; }
    MaterialList& operator=(const MaterialList& other);

    int Count() const { return static_cast<int>(m_Slots.size()); }
    // The renderer's own instance of slot `index`, made from the shared material on first use. Asking past
    // the end grows the list with default materials, so the reference is always valid.
    Material& Instance(int index);
    // What slot `index` draws with now (the instance if there is one); a default material past the end.
    const Material& Drawn(int index) const;
    MaterialAsset* Shared(int index) const;
    // Replaces slot `index` (growing the list) by a reference to a shared material.
    void SetShared(int index, MaterialAsset* asset);
    void Add(const Material& own);

  private:
    friend struct FieldCodec<MaterialList, void>;
    struct Slot
    {
        MaterialAsset* SharedAsset = nullptr;
        std::unique_ptr<Material> Own; // null while the slot draws the shared material
    };
    void Grow(int count);
    std::vector<Slot> m_Slots;
};

template <> struct FieldCodec<MaterialList, void>
{
    static void Load(const nlohmann::json& v, MaterialList& out, LoadContext& ctx, const DataPath& path);
    static void Copy(const MaterialList& from, MaterialList& to, CopyContext&) { to = from; }
};
