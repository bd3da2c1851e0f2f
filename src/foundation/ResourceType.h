#pragma once
// The seven resource kinds. Wherever a kind becomes text (saved keys, analytics, logs) the text is the
// enumerator's name.

#include <array>
#include <string_view>

enum class ResourceType
{
    IRON = 0,
    NICKEL = 1,
    GOLD = 2,
    PLATINUM = 3,
    TIME_CRYSTAL = 4,
    QUANTUORIUM = 5,
    INFINITYUM = 6
};

constexpr std::array<const char*, 7> RESOURCE_TYPE_NAMES{
    "IRON", "NICKEL", "GOLD", "PLATINUM", "TIME_CRYSTAL", "QUANTUORIUM", "INFINITYUM"};
constexpr std::array<ResourceType, 7> ALL_RESOURCE_TYPES{
    ResourceType::IRON,         ResourceType::NICKEL,      ResourceType::GOLD,      ResourceType::PLATINUM,
    ResourceType::TIME_CRYSTAL, ResourceType::QUANTUORIUM, ResourceType::INFINITYUM};

// Scene and asset files name a kind by its enumerator name (or its number).
template <class E> struct EnumNames;
template <> struct EnumNames<ResourceType>
{
    static constexpr std::array<const char*, 7> Names = RESOURCE_TYPE_NAMES;
};

constexpr std::string_view ToString(ResourceType type)
{
    auto index = static_cast<size_t>(type);
    return index < RESOURCE_TYPE_NAMES.size() ? RESOURCE_TYPE_NAMES[index] : std::string_view{};
}
