#pragma once
// A resource model that flies in an arc onto a target (a unit paid into a stash area, a model landing
// on an engine-room pile) and shrinks away when hidden.

#include "platform/animation/AnimationCurve.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <functional>

template <class T> class Fields;
class Player;

class ResourcePileItem : public Component
{
  public:
    // Flights arc this high above the straight line at their middle.
    static constexpr float FLIGHT_HEIGHT = 10.0f;

    static void Describe(Fields<ResourcePileItem>& f);

    void OnDisable() override;

    // Flies from the astronaut onto the item's own place.
    void Show(std::function<void()> onFinish);
    // Flies from the astronaut onto target.
    void Show(const SceneNode& target, std::function<void()> onFinish);
    // Shows the item and flies it from origin to target (both positions taken now); OnResourceStashed,
    // which then holds only onFinish, is raised when it lands. A hide still shrinking is cancelled.
    void Show(const SceneNode& origin, const SceneNode& target, std::function<void()> onFinish);
    // Shrinks the item over m_Duration, then hides it. From the moment the shrink starts the item no
    // longer counts as shown, so hiding it again does nothing.
    void Hide();
    bool IsShown() const;

    // x and z along the straight line; y the line plus an arc of `height` at t = 0.5. t is not clamped.
    static glm::vec3 Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t);

    Event<> OnResourceStashed;

  private:
    Routine Fly(glm::vec3 start, glm::vec3 end);
    Routine AnimateHide();
    void CancelHide();
    float FrameTime() const;

    float m_Duration = 0.5f;
    AnimationCurve m_Curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Handle<Player> m_Player;

    RoutineHandle m_Flight;
    RoutineHandle m_Hiding;
    bool m_IsHiding = false;
    glm::vec3 m_ScaleBeforeHide{1.0f};
};
