#pragma once
// The world's draws for one frame, seen from a camera: mesh renderers as batchable draw items, particle
// billboards, and camera-facing sprites, labels and line strips as vertices sorted far to near.

#include "render/FrameData.h"

#include <functional>
#include <string>

class Camera;
class ContactShadow;
class Scene;
class TextureAtlas;

// Finds a mesh by name: its id and number of submeshes, or -1 for a mesh that cannot be built.
using MeshLookup = std::function<int(const std::string& name, int& submeshCount)>;

void BuildWorldDraws(const Scene& scene, const Camera& camera, double time, const TextureAtlas& atlas,
                     const MeshLookup& meshes, FrameData& out);

// The two sides of a camera-facing strip through `points`: 2 vertices per point, widths from start to end.
std::vector<glm::vec3> StripVertices(const std::vector<glm::vec3>& points, float startWidth, float endWidth,
                                     const glm::vec3& cameraPosition);

// A contact shadow as the renderer draws it: flat under the node, the radius grown with its scale.
ParticleInstance ContactShadowInstance(const ContactShadow& shadow);
