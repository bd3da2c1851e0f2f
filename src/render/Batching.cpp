/*
 * Prepares mesh draws for instancing: CullSmallDraws thins an item list, and BuildBatches sorts
 * one in place and walks it once. Instances are written in the sorted order, so each batch is one
 * contiguous slice of that array.
 */
#include "render/Batching.h"

#include <algorithm>
#include <cmath>
#include <tuple>

void BuildBatches(std::vector<DrawItem>& items, std::vector<InstanceData>& instances,
                  std::vector<DrawBatch>& batches)
{
    instances.clear();
    batches.clear();
    auto opaqueEnd = std::stable_partition(items.begin(), items.end(),
                                           [](const DrawItem& d) { return d.Blend == BlendMode::Opaque; });
    std::stable_sort(items.begin(), opaqueEnd,
                     [](const DrawItem& a, const DrawItem& b)
                     { return std::tie(a.Mesh, a.Submesh) < std::tie(b.Mesh, b.Submesh); });
    // Higher sorting orders land on top; items equal in order and distance keep their incoming
    // order because the sort is stable.
    std::stable_sort(opaqueEnd, items.end(),
                     [](const DrawItem& a, const DrawItem& b)
                     {
                         if (a.SortingOrder != b.SortingOrder)
                             return a.SortingOrder < b.SortingOrder;
                         return a.Distance > b.Distance;
                     });
    for (const DrawItem& d : items)
    {
        bool joins = !batches.empty() && batches.back().Mesh == d.Mesh &&
                     batches.back().Submesh == d.Submesh && batches.back().Blend == d.Blend;
        // Only the last batch is compared, which preserves draw order: transparent meshes 1, 2, 1
        // give three batches.
        if (!joins)
            batches.push_back({d.Mesh, d.Submesh, d.Blend, static_cast<uint32_t>(instances.size()), 0});
        instances.push_back(d.Instance);
        ++batches.back().InstanceCount;
    }
}

void CullSmallDraws(std::vector<DrawItem>& items, const std::vector<float>& meshRadius, const glm::vec3& eye,
                    float fovDegrees, float viewHeight, float minSize)
{
    // Across the view one unit away the frustum spans 2 tan(fov / 2) world units.
    const float perUnit = viewHeight / (2.0f * std::tan(glm::radians(fovDegrees) * 0.5f));
    auto tooSmall = [&](const DrawItem& d)
    {
        const glm::mat4& m = d.Instance.Model;
        const float scale = std::max(
            {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
        // A negative id becomes a huge index here and so gets radius 0, like an id past the end.
        const size_t mesh = static_cast<size_t>(d.Mesh);
        const float radius = (mesh < meshRadius.size() ? meshRadius[mesh] : 0.0f) * scale;
        const float distance = glm::distance(glm::vec3(m[3]), eye);
        // With a 90 degree view 280 tall, perUnit is 140, so radius 1 and minSize 14 drop the draw
        // beyond distance 20.
        return 2.0f * radius * perUnit < minSize * distance; // at the eye, never a dot
    };
    items.erase(std::remove_if(items.begin(), items.end(), tooSmall), items.end());
}
