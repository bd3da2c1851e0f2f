#include "presentation/CenteredRow.h"

#include "platform/data/Fields.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"

void CenteredRow::Describe(Fields<CenteredRow>& f)
{
    f.Field("m_Spacing", &CenteredRow::m_Spacing).Field("m_Offset", &CenteredRow::m_Offset);
}

std::vector<float> CenteredRow::Places(int count, float spacing, float offset)
{
    std::vector<float> places;
    for (int i = 0; i < count; ++i)
        places.push_back(offset + spacing * (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)));
    return places;
}

void CenteredRow::LateUpdate()
{
    std::vector<SceneNode*> shown;
    for (SceneNode* child : Node().Children())
        if (child->Object().ActiveSelf())
            shown.push_back(child);
    const std::vector<float> places = Places(static_cast<int>(shown.size()), m_Spacing, m_Offset);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        glm::vec3 at = shown[i]->LocalPosition();
        if (at.x != places[i])
        {
            at.x = places[i];
            shown[i]->SetLocalPosition(at);
        }
    }
}
