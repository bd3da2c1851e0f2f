#pragma once
// A sprite named from the built-in catalogue of procedural images (shapes, icons, soft dots). Used by
// sprite renderers and UI images; scene files write a sprite as its name.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

class DataPath;
struct LoadContext;
struct CopyContext;
template <class T, class Enable> struct FieldCodec;

class Sprite
{
  public:
    Sprite() = default;
    explicit Sprite(std::string name) : m_Name(std::move(name)) {}

    const std::string& Name() const { return m_Name; }
    bool IsEmpty() const { return m_Name.empty(); }
    bool operator==(const Sprite& other) const { return m_Name == other.m_Name; }

    // Every sprite name the renderer can draw, in a stable order.
    static const std::vector<std::string>& BuiltInNames();
    static bool IsBuiltIn(std::string_view name);

  private:
    std::string m_Name;
};

template <> struct FieldCodec<Sprite, void>
{
    static void Load(const nlohmann::json& v, Sprite& out, LoadContext& ctx, const DataPath& path);
    static void Copy(const Sprite& from, Sprite& to, CopyContext&) { to = from; }
};
