/*
 * Reads and writes material properties by name and manages the slots through which a renderer
 * shares or owns its materials. The main colour has its own field, while other colours and floats
 * sit in short lists searched by name. A slot's own instance takes precedence over its shared
 * asset: Instance creates it on demand, Drawn picks between the two, and SetShared discards it.
 * Loading fills the same slots, with a string becoming a shared reference and anything else an own
 * material.
 */
#include "platform/render/Material.h"

#include "platform/data/Fields.h"

namespace
{
// Linear search in which the first of several equal names wins. The pointer leads into the vector,
// so it is good only until the list next grows.
template <class V> V* FindNamed(std::vector<V>& list, std::string_view name)
{
    for (V& entry : list)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

template <class V> const V* FindNamed(const std::vector<V>& list, std::string_view name)
{
    // Casting const away is sound here because the search changes nothing, and the result becomes
    // const again on return.
    return FindNamed(const_cast<std::vector<V>&>(list), name);
}
} // namespace

void MaterialFloat::Describe(Fields<MaterialFloat>& f)
{
    f.Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);
}

void MaterialColor::Describe(Fields<MaterialColor>& f)
{
    f.Field("name", &MaterialColor::name).Field("value", &MaterialColor::value);
}

void Material::Describe(Fields<Material>& f)
{
    f.Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("floats", &Material::floats)
        .Field("colors", &Material::colors)
        .Field("mainTextureOffset", &Material::mainTextureOffset);
}

void MaterialAsset::Describe(Fields<MaterialAsset>& f)
{
    f.Base<Material>();
}

glm::vec4 Material::GetColor(std::string_view name) const
{
    // The main colour is answered from its field before the list is searched, so a "_Color" entry
    // inside `colors` would never be read.
    if (name == COLOR)
        return color;
    const MaterialColor* c = FindNamed(colors, name);
    return c ? c->value : glm::vec4(1.0f);
}

void Material::SetColor(std::string_view name, const glm::vec4& value)
{
    if (name == COLOR)
        color = value;
    else if (MaterialColor* c = FindNamed(colors, name))
        c->value = value;
    else
        colors.push_back({std::string(name), value});
}

float Material::GetFloat(std::string_view name) const
{
    const MaterialFloat* p = FindNamed(floats, name);
    return p ? p->value : 0.0f;
}

void Material::SetFloat(std::string_view name, float value)
{
    if (MaterialFloat* p = FindNamed(floats, name))
        p->value = value;
    else
        floats.push_back({std::string(name), value});
}

bool Material::HasProperty(std::string_view name) const
{
    return name == COLOR || FindNamed(floats, name) || FindNamed(colors, name);
}

float Material::Opacity() const
{
    // Looked up directly rather than with GetFloat, which gives 0 for a missing name and would
    // make every material without the property invisible. A colour alpha of 0.8 with a control of
    // 0.5 gives 0.4; only the control is clamped.
    const MaterialFloat* alpha = FindNamed(floats, ALPHA_CONTROL);
    return color.w * (alpha ? glm::clamp(alpha->value, 0.0f, 1.0f) : 1.0f);
}

MaterialList& MaterialList::operator=(const MaterialList& other)
{
    // Without this check, clearing the slots below would destroy the very materials about to be
    // copied.
    if (this == &other)
        return *this;
    m_Slots.clear();
    m_Slots.resize(other.m_Slots.size());
    for (size_t i = 0; i < other.m_Slots.size(); ++i)
    {
        // The asset pointer is copied, so both lists keep sharing it, but an own instance is
        // cloned so that recolouring one list leaves the other alone.
        m_Slots[i].SharedAsset = other.m_Slots[i].SharedAsset;
        if (other.m_Slots[i].Own)
            m_Slots[i].Own = std::make_unique<Material>(*other.m_Slots[i].Own);
    }
    return *this;
}

void MaterialList::Grow(int count)
{
    // Only ever lengthens the list. Calling Instance(2) on an empty list creates slots 0, 1 and 2,
    // each with its own default material.
    while (Count() < count)
        m_Slots.push_back(Slot{nullptr, std::make_unique<Material>()});
}

Material& MaterialList::Instance(int index)
{
    Grow(index + 1);
    // Taken after Grow, since adding slots can move the vector's storage.
    Slot& slot = m_Slots[static_cast<size_t>(index)];
    // The cast copies just the Material part of the asset. SharedAsset stays set, so Shared still
    // reports the origin, but later changes to the asset no longer show in this slot.
    if (!slot.Own)
        slot.Own = slot.SharedAsset
                       ? std::make_unique<Material>(static_cast<const Material&>(*slot.SharedAsset))
                       : std::make_unique<Material>();
    return *slot.Own;
}

const Material& MaterialList::Drawn(int index) const
{
    static const Material fallback;
    if (index < 0 || index >= Count())
        return fallback;
    const Slot& slot = m_Slots[static_cast<size_t>(index)];
    if (slot.Own)
        return *slot.Own;
    return slot.SharedAsset ? static_cast<const Material&>(*slot.SharedAsset) : fallback;
}

MaterialAsset* MaterialList::Shared(int index) const
{
    return index >= 0 && index < Count() ? m_Slots[static_cast<size_t>(index)].SharedAsset : nullptr;
}

void MaterialList::SetShared(int index, MaterialAsset* asset)
{
    Grow(index + 1);
    // Overwriting the whole slot deletes its own instance, so a reference obtained earlier from
    // Instance for this slot must not be used afterwards.
    m_Slots[static_cast<size_t>(index)] = Slot{asset, nullptr};
}

void MaterialList::Add(const Material& own)
{
    m_Slots.push_back(Slot{nullptr, std::make_unique<Material>(own)});
}

void FieldCodec<MaterialList, void>::Load(const nlohmann::json& v, MaterialList& out, LoadContext& ctx,
                                          const DataPath& path)
{
    if (!v.is_array())
        ctx.Fail(path, fmt::format("expected a list of materials, found {}", JsonTypeName(v)));
    out.m_Slots.clear();
    for (size_t i = 0; i < v.size(); ++i)
    {
        const DataPath at(path, i);
        if (v[i].is_string())
        {
            DataAsset* asset = ctx.ResolveAsset(v[i], at);
            // The cast yields null for an asset of another type as well as for a null pointer, so
            // both end in the failure below.
            auto* material = dynamic_cast<MaterialAsset*>(asset);
            if (!material)
                ctx.Fail(at, fmt::format("data asset '{}' is not a Material", v[i].get<std::string>()));
            out.m_Slots.push_back({material, nullptr});
        }
        else
        {
            Material own;
            FieldCodec<Material>::Load(v[i], own, ctx, at);
            out.Add(own);
        }
    }
}
