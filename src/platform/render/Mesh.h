#pragma once
// A mesh named from the built-in catalogue of procedural models. Components hold it by value and swap
// it by name; the renderer turns the name into geometry. Scene files write a mesh as its name.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

class DataPath;
struct LoadContext;
struct CopyContext;
template <class T, class Enable> struct FieldCodec;

class Mesh
{
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : m_Name(std::move(name)) {}

    const std::string& Name() const { return m_Name; }
    bool IsEmpty() const { return m_Name.empty(); }
    bool operator==(const Mesh& other) const { return m_Name == other.m_Name; }

    // Every mesh name the renderer can build, in a stable order.
    static const std::vector<std::string>& BuiltInNames();
    static bool IsBuiltIn(std::string_view name);

  private:
    std::string m_Name;
};

template <> struct FieldCodec<Mesh, void>
{
    // A known mesh name, or "" for none; anything else names the file, path and the known names.
    static void Load(const nlohmann::json& v, Mesh& out, LoadContext& ctx, const DataPath& path);
    static void Copy(const Mesh& from, Mesh& to, CopyContext&) { to = from; }
};
