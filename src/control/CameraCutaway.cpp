/*
 * Moves the single value m_Alpha towards m_FadedAlpha while the target is inside the region and
 * towards 1 otherwise, a missing target counting as outside. Apply then writes it to the
 * occluders' materials, but only in frames where it changed.
 */
#include "control/CameraCutaway.h"

#include "platform/data/Fields.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

void CameraCutaway::Describe(Fields<CameraCutaway>& f)
{
    f.Field("m_Target", &CameraCutaway::m_Target)
        .Field("m_Occluders", &CameraCutaway::m_Occluders)
        .Field("m_RegionMin", &CameraCutaway::m_RegionMin)
        .Field("m_RegionMax", &CameraCutaway::m_RegionMax)
        .Field("m_FadedAlpha", &CameraCutaway::m_FadedAlpha)
        .Field("m_FadeSeconds", &CameraCutaway::m_FadeSeconds);
}

bool CameraCutaway::InRegion(const glm::vec3& p) const
{
    return p.x >= m_RegionMin.x && p.x <= m_RegionMax.x && p.z >= m_RegionMin.z && p.z <= m_RegionMax.z;
}

void CameraCutaway::Update()
{
    const bool inside = m_Target && InRegion(m_Target->Node().Position());
    const float goal = inside ? m_FadedAlpha : 1.0f;
    // The fade time is for a full change of 1: with 0.3 s and 0.03 s frames each step is 0.1, so
    // going from 1 to 0.2 takes about 8 frames. A time of zero or less jumps at once.
    const float step = m_FadeSeconds > 0.0f ? DeltaTime() / m_FadeSeconds : 1.0f;
    const float alpha = m_Alpha < goal ? std::min(goal, m_Alpha + step) : std::max(goal, m_Alpha - step);
    if (alpha == m_Alpha)
        return;
    m_Alpha = alpha;
    Apply();
}

void CameraCutaway::Apply()
{
    for (Renderer* occluder : Targets(m_Occluders))
        if (occluder)
            for (int i = 0; i < std::max(1, occluder->MaterialCount()); ++i)
                occluder->GetMaterial(i).SetFloat(Material::ALPHA_CONTROL, m_Alpha);
}
