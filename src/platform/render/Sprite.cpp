/*
 * Builds the catalogue of sprite names once and checks names read from JSON against it. Loading
 * goes through IsBuiltIn, which searches the list that BuiltInNames owns.
 */
#include "platform/render/Sprite.h"

#include "platform/data/Fields.h"

#include <algorithm>

namespace
{
constexpr const char* ICON_KINDS[] = {"IRON",         "NICKEL",      "GOLD",      "PLATINUM",
                                      "TIME_CRYSTAL", "QUANTUORIUM", "INFINITYUM"};

std::vector<std::string> MakeSpriteNames()
{
    std::vector<std::string> names = {"White", "Circle", "Ring",    "SoftDot", "RoundedRect",
                                      "Arrow", "Oxygen", "Shuttle", "Ship"};
    // Icons follow the nine plain names, as in "Icon_GOLD", making 16 in all.
    for (const char* kind : ICON_KINDS)
        names.push_back(fmt::format("Icon_{}", kind));
    return names;
}
} // namespace

const std::vector<std::string>& Sprite::BuiltInNames()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> names = MakeSpriteNames();
    return names;
}

bool Sprite::IsBuiltIn(std::string_view name)
{
    const auto& names = BuiltInNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void FieldCodec<Sprite, void>::Load(const nlohmann::json& v, Sprite& out, LoadContext& ctx,
                                    const DataPath& path)
{
    // Checked first because get<std::string>() throws on a value that isn't a string.
    if (!v.is_string())
        ctx.Fail(path, fmt::format("expected a sprite name, found {}", JsonTypeName(v)));
    std::string name = v.get<std::string>();
    // An empty name is accepted and gives an empty sprite; other names must match exactly,
    // including case.
    if (!name.empty() && !Sprite::IsBuiltIn(name))
        ctx.Fail(path, fmt::format("unknown sprite '{}'; known sprites: {}", name,
                                   fmt::join(Sprite::BuiltInNames(), ", ")));
    out = Sprite(std::move(name));
}
