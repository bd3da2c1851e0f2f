/*
 * Plays the visible reaction to a hit. Start subscribes to the node's OnHit and records the rock's
 * resting scale and colour; Hit then restarts the Punch routine and, if something was taken, sends
 * a pooled piece of ore towards the astronaut. Punch computes each frame from the resting values,
 * not from the previous frame.
 */
#include "resources/NodeHitFeedback.h"

#include "foundation/PoolManager.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ScalePunch.h"
#include "resources/CollectableResource.h"
#include "resources/OreFlight.h"

void NodeHitFeedback::Describe(Fields<NodeHitFeedback>& f)
{
    f.Field("m_Rock", &NodeHitFeedback::m_Rock)
        .Field("m_Flight", &NodeHitFeedback::m_Flight)
        .Field("m_Duration", &NodeHitFeedback::m_Duration)
        .Field("m_PunchScale", &NodeHitFeedback::m_PunchScale)
        .Field("m_Flash", &NodeHitFeedback::m_Flash)
        .Inject("m_Astronaut", &NodeHitFeedback::m_Astronaut, "Astronaut");
}

void NodeHitFeedback::Start()
{
    CollectableResource* node = GetComponent<CollectableResource>();
    if (!node)
    {
        Log::Error("NodeHitFeedback on '{}' needs a CollectableResource on the same object; add one in the "
                   "scene file.",
                   Object().Name());
        return;
    }
    node->OnHit.Subscribe<&NodeHitFeedback::Hit>(this);
    m_RockHandle = m_Rock;
    if (m_Rock)
    {
        m_RestScale = m_Rock->Node().LocalScale();
        m_RestColor = m_Rock->SharedMaterial().color;
    }
}

float NodeHitFeedback::FlashAt(float t) const
{
    // Also covers a duration of 0, which would otherwise divide by zero below.
    if (t < 0.0f || t >= m_Duration)
        return 1.0f;
    // Fades linearly: with 0.18 seconds and a flash of 0.9 the factor is 1.9 at the hit, 1.45 at
    // 0.09 seconds and 1 at the end.
    return 1.0f + m_Flash * (1.0f - t / m_Duration);
}

void NodeHitFeedback::Hit(CollectableResource* node, float amount)
{
    // Two punches at once would both write the rock's scale and colour. Cutting one short is
    // harmless, because the new one starts from the resting values.
    if (IsRoutineRunning(m_Punch))
        StopRoutine(m_Punch);
    m_Punch = StartRoutine(Punch());
    if (amount > 0.0f)
        SendOre(node->Node().Position());
}

void NodeHitFeedback::SendOre(const glm::vec3& from)
{
    if (!m_Flight || !m_Astronaut)
        return;
    SceneObject* piece =
        PoolManager::SpawnObject(GetScene(), *m_Flight, from, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (OreFlight* flight = piece ? piece->GetComponent<OreFlight>() : nullptr)
        flight->Fly(from + glm::vec3(0.0f, 0.6f, 0.0f), *m_Astronaut);
}

Routine NodeHitFeedback::Punch()
{
    for (float t = 0.0f;; t += DeltaTime())
    {
        // Fetched again every frame, since the rock can be destroyed while the routine waits.
        MeshRenderer* rock = m_RockHandle.Get();
        if (!rock)
            co_return;
        const float flash = FlashAt(t);
        rock->Node().SetLocalScale(m_RestScale * ScalePunch::Factor(t, m_Duration, m_PunchScale, false));
        rock->GetMaterial().color = glm::vec4(glm::vec3(m_RestColor) * flash, m_RestColor.w);
        // Tested after the writes, so the last pass, at or past the duration, puts the resting
        // colour back before the routine ends.
        if (t >= m_Duration)
            co_return;
        co_await NextFrame{};
    }
}
