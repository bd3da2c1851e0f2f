/*
 * Moves a model along an arc and shrinks it away, using one routine for each. The shorter Show
 * overloads fill in the astronaut and the item's own node, then end in the three-argument one,
 * which cancels a shrink and replaces a running flight. Hide starts the shrink, and CancelHide is
 * the single way out of it, whether the shrink finished, a new Show came or the object was
 * disabled.
 */
#include "ship/ResourcePileItem.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"

#include <algorithm>

void ResourcePileItem::Describe(Fields<ResourcePileItem>& f)
{
    f.Field("m_Duration", &ResourcePileItem::m_Duration)
        .Field("m_Curve", &ResourcePileItem::m_Curve)
        .Inject("m_Player", &ResourcePileItem::m_Player);
}

// With a height of 10 the arc adds 4 * (5 - 2.5) = 10 at t = 0.5, 7.5 at t = 0.25, and nothing at
// either end.
glm::vec3 ResourcePileItem::Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t)
{
    return {start.x + (end.x - start.x) * t,
            4.0f * (height * t - height * t * t) + start.y + (end.y - start.y) * t,
            start.z + (end.z - start.z) * t};
}

// Routines started from a trigger callback take their first step inside the physics step, where the
// clock answers the fixed step; flights and shrinks advance by the frame's duration.
float ResourcePileItem::FrameTime() const
{
    return GetEngine().Clock().UnscaledFrameTime();
}

void ResourcePileItem::Show(std::function<void()> onFinish)
{
    Show(Node(), std::move(onFinish));
}

void ResourcePileItem::Show(const SceneNode& target, std::function<void()> onFinish)
{
    // With the astronaut gone the unit rises from where it lies.
    const Player* player = m_Player.Get();
    Show(player ? player->Node() : Node(), target, std::move(onFinish));
}

void ResourcePileItem::Show(const SceneNode& origin, const SceneNode& target, std::function<void()> onFinish)
{
    // Clearing drops the callback of a flight still under way. As that flight is stopped below,
    // its onFinish is never called.
    OnResourceStashed.Clear();
    if (onFinish)
        OnResourceStashed.Subscribe(std::move(onFinish));
    // The item's own node may be origin or target, and Fly moves it, so the positions are copied
    // first.
    const glm::vec3 start = origin.Position();
    const glm::vec3 end = target.Position();
    // A shrink left running would deactivate the item at its end, even in mid-flight.
    CancelHide();
    Object().SetActive(true);
    StopRoutine(m_Flight);
    m_Flight = StartRoutine(Fly(start, end));
}

Routine ResourcePileItem::Fly(glm::vec3 start, glm::vec3 end)
{
    float counter = 0.0f;
    while (counter < m_Duration)
    {
        counter += FrameTime();
        Node().SetPosition(Parabola(start, end, FLIGHT_HEIGHT, m_Curve.Evaluate(counter / m_Duration)));
        co_await NextFrame{};
    }
    // The last step usually carries counter past m_Duration, so the exact end is set here before
    // listeners hear of the landing. A duration of 0 skips the loop and its division.
    Node().SetPosition(end);
    OnResourceStashed.Raise();
}

bool ResourcePileItem::IsShown() const
{
    return Object().ActiveSelf() && !m_IsHiding;
}

void ResourcePileItem::Hide()
{
    if (!IsShown())
        return;
    m_IsHiding = true;
    // IsShown has ruled out a running shrink, so this is never a half-shrunk size.
    m_ScaleBeforeHide = Node().LocalScale();
    m_Hiding = StartRoutine(AnimateHide());
}

Routine ResourcePileItem::AnimateHide()
{
    float counter = 0.0f;
    while (counter < m_Duration)
    {
        counter += FrameTime();
        // After 0.125 s of a 0.5 s shrink the item is at 0.75 of its saved size. The clamp keeps
        // the last step from making the scale negative.
        Node().SetLocalScale(m_ScaleBeforeHide * (1.0f - std::clamp(counter / m_Duration, 0.0f, 1.0f)));
        co_await NextFrame{};
    }
    // Restores the size before the object goes inactive, so the next Show starts at full scale.
    CancelHide();
    Object().SetActive(false);
}

// Puts the item back to its size before the shrink, whatever ended the shrink.
void ResourcePileItem::CancelHide()
{
    if (!m_IsHiding)
        return;
    m_IsHiding = false;
    StopRoutine(m_Hiding);
    Node().SetLocalScale(m_ScaleBeforeHide);
}

// Deactivation from elsewhere can cut a shrink short; ending it here restores the size and lets
// the item count as shown once it is active again.
void ResourcePileItem::OnDisable()
{
    CancelHide();
}
