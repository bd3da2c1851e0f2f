#pragma once
// The camera rig every cutscene moves, and the two halves of the shot they share. The rig is a holder
// node moved in world space with the camera below it, whose local position is the zoom (along its
// local z). A shot locks the astronaut's steering (without stopping them), switches the normal camera
// behaviours off and hides chosen objects, waits, glides the holder over the target at its own height
// while the camera zooms, then — after whatever the cutscene does there — glides back along the same
// curves and restores everything.
//
// Not a component: the cutscenes and the cutscene controller carry these settings as their own fields.

#include "platform/animation/AnimationCurve.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

template <class T> class Fields;
class Camera;
class CameraFollow;
class CameraZoom;
class CharacterIOMovement;
class Component;
class SceneNode;
class SceneObject;

class CutsceneRig
{
  public:
    // The rig's fields, described for each cutscene type that carries them (instantiated in the .cpp).
    template <class T> static void DescribeRig(Fields<T>& f);

  protected:
    // Reports settings the shot cannot work without; `owner` names the cutscene in the message.
    void CheckRig(const Component& owner) const;

    // Start, initial delay and move in over `target`, zooming by `zoomDistance`. The target's position
    // is read after the delay.
    Routine MoveIn(Component& owner, SceneNode* target, float zoomDistance);
    // Move back to where the shot started, then restore steering, camera behaviours and hidden objects.
    Routine MoveBack(Component& owner);

    Handle<CharacterIOMovement> m_PlayerMovement;
    Handle<CameraZoom> m_CameraZoom;
    Handle<CameraFollow> m_CameraFollow;
    Handle<Camera> m_Camera;
    Handle<SceneNode> m_CameraHolder;
    std::vector<Handle<SceneObject>> m_ObjectsToInactivate;
    AnimationCurve m_PositionCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    AnimationCurve m_ZoomCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float m_InitialDelay = 0.0f;
    float m_ZoomDuration = 1.0f;

  private:
    void Begin();
    void End();
    void SetCameraBehaviours(bool enabled);
    // Both moves: the holder from a to b (world) and the camera from c to d (local), on the curves.
    Routine Move(Component& owner, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);

    // What the running shot touches, held by handle: a suspended shot must not reach a destroyed object.
    Handle<CharacterIOMovement> m_ShotMovement;
    Handle<CameraZoom> m_ShotZoom;
    Handle<CameraFollow> m_ShotFollow;
    Handle<Camera> m_ShotCamera;
    Handle<SceneObject> m_ShotHolder;
    std::vector<Handle<SceneObject>> m_Hidden;
    glm::vec3 m_StartPosition{0.0f};  // P0
    glm::vec3 m_StartZoom{0.0f};      // Z0
    glm::vec3 m_TargetPosition{0.0f}; // P1
    glm::vec3 m_TargetZoom{0.0f};     // Z1
};
