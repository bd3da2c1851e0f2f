#include "render/Batching.h"

#include <algorithm>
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
        if (!joins)
            batches.push_back({d.Mesh, d.Submesh, d.Blend, static_cast<uint32_t>(instances.size()), 0});
        instances.push_back(d.Instance);
        ++batches.back().InstanceCount;
    }
}
