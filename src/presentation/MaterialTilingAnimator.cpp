/*
 * Moves a material's texture offset a little every frame, after Start has set it back to zero;
 * without a material Start logs an error and Update does nothing.
 */
#include "presentation/MaterialTilingAnimator.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"

void MaterialTilingAnimator::Describe(Fields<MaterialTilingAnimator>& f)
{
    f.Field("m_Material", &MaterialTilingAnimator::m_Material)
        .Field("m_Speed", &MaterialTilingAnimator::m_Speed);
}

void MaterialTilingAnimator::Start()
{
    if (!m_Material)
    {
        Log::Error("Component MaterialTilingAnimator on '{}' needs m_Material, the name of a Material asset.",
                   Object().Name());
        return;
    }
    m_Material->mainTextureOffset = glm::vec2(0.0f);
}

void MaterialTilingAnimator::Update()
{
    // Scaling by the frame time makes the scroll independent of frame rate: at speed (0.5, 0) the
    // offset is (2, 0) after 4 s.
    if (m_Material)
        m_Material->mainTextureOffset += m_Speed * DeltaTime();
}
