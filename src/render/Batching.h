#pragma once
// Turning the frame's mesh draws into few GL draw calls: opaque draws of the same mesh part become one
// instanced call; transparent ones are drawn far to near (by sorting order first) and merged only
// where neighbours share the mesh part, so blending stays right.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

enum class BlendMode : uint8_t
{
    Opaque,
    Alpha,
    Additive
};

struct InstanceData
{
    glm::mat4 Model;
    glm::vec4 Color;
    glm::vec4 Params; // x: 1 lit, 0 unlit
};

struct DrawItem
{
    int Mesh = 0;
    int Submesh = 0;
    BlendMode Blend = BlendMode::Opaque;
    int SortingOrder = 0;
    float Distance = 0.0f; // from the camera, for transparent ordering
    InstanceData Instance;
};

struct DrawBatch
{
    int Mesh = 0;
    int Submesh = 0;
    BlendMode Blend = BlendMode::Opaque;
    uint32_t FirstInstance = 0;
    uint32_t InstanceCount = 0;
};

// Sorts `items` and fills `instances` (in draw order) and `batches` (opaque ones first).
void BuildBatches(std::vector<DrawItem>& items, std::vector<InstanceData>& instances,
                  std::vector<DrawBatch>& batches);

// Drops the draws whose mesh would cover less than `minSize` across in a view `viewHeight` tall (any
// unit, the same for both) seen through a vertical field of view of `fovDegrees` from `eye`: a small
// map need not spend draw calls on dots. `meshRadius[mesh]` is half the diagonal of each mesh's
// bounds; the draw's own scale grows it.
void CullSmallDraws(std::vector<DrawItem>& items, const std::vector<float>& meshRadius, const glm::vec3& eye,
                    float fovDegrees, float viewHeight, float minSize);
