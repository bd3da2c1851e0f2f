#pragma once
// A mesh holder and its renderer in one: shows one built-in mesh, chosen and swapped by name, with one
// material slot per part of the mesh (most meshes have one; the extra slots tint further parts).

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

template <class T> class Fields;

class MeshRenderer : public Renderer
{
  public:
    static void Describe(Fields<MeshRenderer>& f);
    void OnEnable() override;
    void OnDisable() override;

    const Mesh& GetMesh() const { return m_Mesh; }
    void SetMesh(const Mesh& mesh) { m_Mesh = mesh; }
    void SetMesh(std::string name) { m_Mesh = Mesh(std::move(name)); }

  private:
    Mesh m_Mesh;
};
