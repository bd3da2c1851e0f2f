/*
 * Moves a pooled piece along a curved path with one routine, which Fly starts and which hands the
 * object back when done.
 */
#include "resources/OreFlight.h"

#include "foundation/PoolManager.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

void OreFlight::Describe(Fields<OreFlight>& f)
{
    f.Field("m_Duration", &OreFlight::m_Duration)
        .Field("m_ArcHeight", &OreFlight::m_ArcHeight)
        .Field("m_TargetHeight", &OreFlight::m_TargetHeight)
        .Field("m_EndScale", &OreFlight::m_EndScale);
}

void OreFlight::Fly(const glm::vec3& from, SceneObject& target)
{
    m_Target = &target;
    StopAllRoutines();
    m_StartScale = Node().LocalScale();
    StartRoutine(Flight(from));
}

glm::vec3 OreFlight::PathPoint(const glm::vec3& from, const glm::vec3& to, float t) const
{
    // Eased in towards the end, so the piece seems pulled in.
    const float eased = t * t * (3.0f - 2.0f * t);
    glm::vec3 p = from + (to - from) * eased;
    // The arc is 0 at both ends and peaks at t = 0.5, where 4 * 0.5 * 0.5 leaves exactly
    // m_ArcHeight.
    p.y += 4.0f * m_ArcHeight * t * (1.0f - t);
    return p;
}

Routine OreFlight::Flight(glm::vec3 from)
{
    glm::vec3 to = from;
    for (float counter = 0.0f; counter < m_Duration;)
    {
        counter += DeltaTime();
        const float t = std::clamp(counter / std::max(m_Duration, 1e-4f), 0.0f, 1.0f);
        // If the target goes away, the piece flies on to the last point seen.
        if (SceneObject* target = m_Target.Get())
            to = target->Node().Position() + glm::vec3(0.0f, m_TargetHeight, 0.0f);
        Node().SetPosition(PathPoint(from, to, t));
        Node().SetLocalScale(m_StartScale * (1.0f + (m_EndScale - 1.0f) * t));
        co_await NextFrame{};
    }
    // The pool can hand this object out again, and the next Fly takes its current scale as the
    // start, so the shrinking must be undone here.
    Node().SetLocalScale(m_StartScale);
    PoolManager::ReleaseObject(GetScene(), Object());
}
