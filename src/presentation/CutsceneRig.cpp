/*
 * Runs a camera shot in two halves around whatever the cutscene does between them. MoveIn calls
 * Begin, which records where the rig stands and takes control away from the game, then waits and
 * glides to the target. MoveBack glides the other way and calls End, which gives control back. The
 * start and target values stay in members between the halves, so MoveIn has to finish before
 * MoveBack, and every shot has to reach MoveBack to be undone.
 */
#include "presentation/CutsceneRig.h"

#include "control/CameraFollow.h"
#include "control/CameraZoom.h"
#include "control/CharacterIOMovement.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneObject.h"
#include "presentation/CutsceneController.h"
#include "presentation/CutsceneRoom.h"
#include "presentation/CutsceneShipLevel1.h"

#include <algorithm>

template <class T> void CutsceneRig::DescribeRig(Fields<T>& f)
{
    f.Field("m_PlayerMovement", &CutsceneRig::m_PlayerMovement)
        .Field("m_CameraZoom", &CutsceneRig::m_CameraZoom)
        .Field("m_CameraFollow", &CutsceneRig::m_CameraFollow)
        .Field("m_Camera", &CutsceneRig::m_Camera)
        .Field("m_CameraHolder", &CutsceneRig::m_CameraHolder)
        .Field("m_ObjectsToInactivate", &CutsceneRig::m_ObjectsToInactivate)
        .Field("m_PositionCurve", &CutsceneRig::m_PositionCurve)
        .Field("m_ZoomCurve", &CutsceneRig::m_ZoomCurve)
        .Field("m_InitialDelay", &CutsceneRig::m_InitialDelay)
        .Field("m_ZoomDuration", &CutsceneRig::m_ZoomDuration);
}

// The template's body is visible only in this .cpp, so each type that calls DescribeRig needs its
// own instantiation here or the program does not link.
template void CutsceneRig::DescribeRig(Fields<CutsceneRoom>& f);
template void CutsceneRig::DescribeRig(Fields<CutsceneShipLevel1>& f);
template void CutsceneRig::DescribeRig(Fields<CutsceneController>& f);

void CutsceneRig::CheckRig(const Component& owner) const
{
    if (!m_CameraHolder || !m_Camera)
        Log::Error("{} on '{}' needs m_CameraHolder and m_Camera (the camera rig it moves); name them in the "
                   "scene file.",
                   owner.TypeName(), owner.Object().Name());
    // At 0 or below, the loop in Move never runs: the shot keeps its delay and its effects, but
    // the camera stays where it is.
    if (m_ZoomDuration <= 0.0f)
        Log::Error("{} on '{}' has m_ZoomDuration {}; give the moves a length above 0 in the scene file.",
                   owner.TypeName(), owner.Object().Name(), m_ZoomDuration);
}

void CutsceneRig::SetCameraBehaviours(bool enabled)
{
    if (CameraZoom* zoom = m_ShotZoom.Get())
        zoom->SetEnabled(enabled);
    if (CameraFollow* follow = m_ShotFollow.Get())
        follow->SetEnabled(enabled);
}

void CutsceneRig::Begin()
{
    // The shot works on its own copies of the handles, so End restores the same objects Begin
    // changed even if the settings are changed meanwhile.
    m_ShotMovement = m_PlayerMovement;
    m_ShotZoom = m_CameraZoom;
    m_ShotFollow = m_CameraFollow;
    m_ShotCamera = m_Camera;
    m_ShotHolder = m_CameraHolder ? &m_CameraHolder->Object() : nullptr;

    if (CharacterIOMovement* movement = m_ShotMovement.Get())
        movement->LockMovement(false); // steering is ignored; the astronaut is not forced to a stop
    SetCameraBehaviours(false);
    m_Hidden.clear();
    for (SceneObject* object : Targets(m_ObjectsToInactivate))
        if (object)
        {
            m_Hidden.emplace_back(object);
            object->SetActive(false);
        }
    m_StartPosition = m_ShotHolder ? m_ShotHolder->Node().Position() : glm::vec3(0.0f);
    m_StartZoom = m_ShotCamera ? m_ShotCamera->Node().LocalPosition() : glm::vec3(0.0f);
}

void CutsceneRig::End()
{
    if (CharacterIOMovement* movement = m_ShotMovement.Get())
        movement->UnlockMovement();
    SetCameraBehaviours(true);
    for (const Handle<SceneObject>& object : m_Hidden)
        if (SceneObject* o = object.Get())
            o->SetActive(true); // shown whatever their state was before the shot
    m_Hidden.clear();
}

Routine CutsceneRig::MoveIn(Component& owner, SceneNode* target, float zoomDistance)
{
    // Held by handle across the delay, since the target may be destroyed while the routine waits;
    // the holder then stays at its start position and only the zoom plays.
    const Handle<SceneObject> targetObject(target ? &target->Object() : nullptr);
    Begin();
    co_await WaitForSeconds{m_InitialDelay};
    // The rig keeps its height; the target is taken where it stands now, after the delay.
    m_TargetPosition = m_StartPosition;
    if (SceneObject* t = targetObject.Get())
    {
        const glm::vec3 p = t->Node().Position();
        // With the holder at height 10 and the target at (4, 1, 6), the holder goes to (4, 10, 6).
        m_TargetPosition = {p.x, m_StartPosition.y, p.z};
    }
    // The zoom is relative to where the camera starts: from local z -20, a distance of 5 ends at
    // -15.
    m_TargetZoom = m_StartZoom + glm::vec3(0.0f, 0.0f, zoomDistance);
    co_await Move(owner, m_StartPosition, m_TargetPosition, m_StartZoom, m_TargetZoom);
}

Routine CutsceneRig::MoveBack(Component& owner)
{
    co_await Move(owner, m_TargetPosition, m_StartPosition, m_TargetZoom, m_StartZoom);
    End();
}

Routine CutsceneRig::Move(Component& owner, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d)
{
    float counter = 0.0f;
    while (counter < m_ZoomDuration)
    {
        // Time is added before the curves are read, so the last step reaches or passes the full
        // duration. At 0.4 s a frame and a duration of 1, t runs 0.4, 0.8, 1.2; the clamps keep
        // the blend between the two ends.
        counter += owner.DeltaTime();
        const float t = counter / m_ZoomDuration;
        const float p = std::clamp(m_PositionCurve.Evaluate(t), 0.0f, 1.0f);
        const float z = std::clamp(m_ZoomCurve.Evaluate(t), 0.0f, 1.0f);
        if (SceneObject* holder = m_ShotHolder.Get())
            holder->Node().SetPosition(a + (b - a) * p);
        if (Camera* camera = m_ShotCamera.Get())
            camera->Node().SetLocalPosition(c + (d - c) * z);
        co_await NextFrame{};
    }
}
