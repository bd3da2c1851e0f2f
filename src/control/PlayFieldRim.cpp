/*
 * Start reads the bounds once and hands the line its points, so a later change to the field does
 * not move the line. Loop depends only on its arguments.
 */
#include "control/PlayFieldRim.h"

#include "control/PlayFieldBounds.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/SceneObject.h"

void PlayFieldRim::Describe(Fields<PlayFieldRim>& f)
{
    f.Field("m_Bounds", &PlayFieldRim::m_Bounds)
        .Field("m_Line", &PlayFieldRim::m_Line)
        .Field("m_Height", &PlayFieldRim::m_Height);
}

std::vector<glm::vec3> PlayFieldRim::Loop(const glm::vec3& min, const glm::vec3& max, float height)
{
    // Neighbouring points differ in one coordinate only, so each segment follows a side; another
    // order could cut across the field.
    return {{min.x, height, min.z},
            {max.x, height, min.z},
            {max.x, height, max.z},
            {min.x, height, max.z},
            {min.x, height, min.z}};
}

void PlayFieldRim::Start()
{
    if (!m_Bounds || !m_Line)
    {
        Log::Error("PlayFieldRim on '{}' needs m_Bounds (a PlayFieldBounds) and m_Line (a LineRenderer); set "
                   "them in the scene file",
                   Object().Name());
        return;
    }
    // The corners are world coordinates, so the line must not apply its own node's transform.
    m_Line->useWorldSpace = true;
    m_Line->SetPositions(Loop(m_Bounds->Min(), m_Bounds->Max(), m_Height));
}
