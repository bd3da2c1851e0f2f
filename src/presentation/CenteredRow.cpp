/*
 * Counts the active children first, because each place depends on how many share the row, then
 * sets their local x and leaves y and z alone.
 */
#include "presentation/CenteredRow.h"

#include "platform/data/Fields.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"

void CenteredRow::Describe(Fields<CenteredRow>& f)
{
    f.Field("m_Spacing", &CenteredRow::m_Spacing).Field("m_Offset", &CenteredRow::m_Offset);
}

namespace
{
float Place(int index, int count, float spacing, float offset)
{
    // Offsets run evenly about the middle: three entries at spacing 2 and offset 0 land at -2, 0
    // and 2, two at -1 and 1.
    return offset + spacing * (static_cast<float>(index) - 0.5f * static_cast<float>(count - 1));
}
} // namespace

// Every frame, so it allocates nothing: a count of the shown children, then their places.
void CenteredRow::LateUpdate()
{
    int count = 0;
    for (SceneNode* child : Node().Children())
        count += child->Object().ActiveSelf() ? 1 : 0;
    int index = 0;
    for (SceneNode* child : Node().Children())
    {
        if (!child->Object().ActiveSelf())
            continue;
        const float x = Place(index++, count, m_Spacing, m_Offset);
        glm::vec3 at = child->LocalPosition();
        if (at.x != x)
        {
            at.x = x;
            child->SetLocalPosition(at);
        }
    }
}
