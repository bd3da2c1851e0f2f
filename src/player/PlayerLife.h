#pragma once
// Turns an empty oxygen tank into death and brings the astronaut back. An emptied tank starts the extra
// time (a dark vignette closes in); a breathable area outside the shuttle cancels it, boarding the
// shuttle pauses it. When it runs out the astronaut dies: movement and mining stop, OnDeath is raised,
// and 2.5 s later the death popup opens. Closing it runs the revival chosen in scene data: a teleport
// to the spawn point, a fade with the teleport at its peak, or the god hand's carry.
//
// The extra time checks the counter at the start of each step, so death comes on the frame after the
// counter passes m_ExtraTime. An astronaut frozen aboard the shuttle never dies there: the countdown
// waits until they step out (and then ends at once if it had already run out).

#include "platform/animation/AnimationCurve.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

#include <functional>

template <class T> class Fields;
class AlphaAnimator;
class GodHandAnimationBehaviour;
class Image;
class Player;
class PlayerOxygen;

enum class RevivalAnimationSettings
{
    Teleport = 0,
    Fade = 1,
    Lerp = 2
};

class PlayerLife : public Component
{
  public:
    static constexpr float POPUP_DELAY = 2.5f;
    static constexpr float VIGNETTE_RETURN_SECONDS = 1.0f;

    static void Describe(Fields<PlayerLife>& f);
    void Awake() override;
    void Start() override;

    bool IsAlive() const { return m_Alive; }
    float ExtraTimeCounter() const { return m_ExtraTimeCounter; }
    bool IsExtraTimeRunning() const { return IsRoutineRunning(m_ExtraTimeRoutine); }
    RevivalAnimationSettings RevivalSetting() const { return m_RevivalSetting; }

    // What closing the death popup does: starts the chosen revival, once per death. True while the
    // popup is open and that revival has not started yet.
    void DeathPopupClosed();
    bool IsRevivalPending() const { return static_cast<bool>(m_PendingRevival); }

    Event<PlayerLife*> OnDeath;
    Event<> OnRevive;

  private:
    PlayerOxygen* Oxygen() const;
    void OxygenDepleted(PlayerOxygen* oxygen);
    void RunExtraTime();
    Routine ExtraTime();
    void PlayerExitedShuttle();
    void PlayerEnteredBreathableArea();
    void CancelDeath();
    void StopWatchingShuttleExit();
    Routine ReturnVignette();
    void Death();
    Routine ShowPopupDelayed();
    std::function<void()> RevivalFor(RevivalAnimationSettings setting);
    void ReviveAndTeleport();
    void TriggerFadeAnimationSequence();
    void TriggerLerpSequence();
    void PlayerLifted();
    void Revive();
    void SetVignetteAlpha(float alpha);

    float m_ExtraTime = 3.0f;
    Handle<Image> m_DarkVignette;
    AnimationCurve m_VignetteCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    RoutineHandle m_ExtraTimeRoutine;
    float m_ExtraTimeCounter = 0.0f;
    RevivalAnimationSettings m_RevivalSetting = RevivalAnimationSettings::Teleport;
    float m_LerpDuration = 5.0f;
    Handle<Player> m_Player;
    bool m_Alive = true;
    Handle<AlphaAnimator> m_DeathFade;
    Handle<GodHandAnimationBehaviour> m_GodHand;

    // One subscription to the shuttle exit at most, however many rides an extra time has.
    Connection m_ShuttleExitConnection;
    RoutineHandle m_ReturnVignetteRoutine;
    RoutineHandle m_CarryRoutine;
    std::function<void()> m_PendingRevival;
};
