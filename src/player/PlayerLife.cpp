/*
 * Runs the astronaut's death and revival as a chain of routines and callbacks. Depleted oxygen
 * starts a countdown that darkens the vignette, and the countdown ends in Death unless breathable
 * air cancels it or the shuttle pauses it. Death locks movement and collecting, then shows the
 * popup after a delay. Closing the popup runs the revival chosen by the setting, and the teleport,
 * fade and carry paths meet in Revive, which undoes the locks. The countdown, the vignette fade
 * and the carry each keep a routine handle, so a new run can stop the old one.
 */
#include "player/PlayerLife.h"

#include "control/CharacterIOMovement.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "player/GodHandAnimationBehaviour.h"
#include "player/Player.h"
#include "player/PlayerOxygen.h"
#include "presentation/AlphaAnimator.h"
#include "presentation/DeathPopup.h"
#include "resources/PlayerResourceCollector.h"
#include "services/AnalyticsHelper.h"

#include <algorithm>
#include <array>

template <> struct EnumNames<RevivalAnimationSettings>
{
    static constexpr std::array Names{"Teleport", "Fade", "Lerp"};
};

namespace
{
glm::vec4 Blend(const glm::vec4& from, const glm::vec4& to, float t)
{
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void PlayerLife::Describe(Fields<PlayerLife>& f)
{
    f.Field("m_ExtraTime", &PlayerLife::m_ExtraTime)
        .Field("m_DarkVignette", &PlayerLife::m_DarkVignette)
        .Field("m_VignetteCurve", &PlayerLife::m_VignetteCurve)
        .Field("m_RevivalSetting", &PlayerLife::m_RevivalSetting)
        .Field("m_LerpDuration", &PlayerLife::m_LerpDuration)
        .Field("m_Player", &PlayerLife::m_Player)
        .Field("m_DeathFade", &PlayerLife::m_DeathFade)
        .Field("m_GodHand", &PlayerLife::m_GodHand);
}

void PlayerLife::Awake()
{
    if (!m_Player || !m_Player->GetPlayerOxygen())
        Log::Error("PlayerLife on '{}' needs m_Player with its PlayerOxygen (Player.m_PlayerOxygen); name "
                   "them in the scene file (until then the astronaut cannot die).",
                   Object().Name());
    if (m_RevivalSetting == RevivalAnimationSettings::Lerp && !m_GodHand)
        Log::Error("PlayerLife on '{}' revives with Lerp but has no m_GodHand; name the god hand in the "
                   "scene file (until then it teleports).",
                   Object().Name());
}

void PlayerLife::Start()
{
    m_Alive = true;
    if (PlayerOxygen* oxygen = Oxygen())
    {
        oxygen->OnBreathableAreaEnter.Subscribe<&PlayerLife::PlayerEnteredBreathableArea>(this);
        oxygen->OnDepleted.Subscribe<&PlayerLife::OxygenDepleted>(this);
    }
    // This replaces whichever setting was chosen, Lerp included.
    if (!m_DeathFade)
        m_RevivalSetting = RevivalAnimationSettings::Teleport;
    // The hand's animation says when the astronaut is in its grip; the carry starts then.
    if (m_GodHand)
        m_GodHand->OnPlayerLift.Subscribe<&PlayerLife::PlayerLifted>(this);
}

PlayerOxygen* PlayerLife::Oxygen() const
{
    return m_Player ? m_Player->GetPlayerOxygen() : nullptr;
}

// Resetting the counter here and not in RunExtraTime is what lets a countdown resume after a
// shuttle ride, while a new depletion starts from zero.
void PlayerLife::OxygenDepleted(PlayerOxygen*)
{
    m_ExtraTimeCounter = 0.0f;
    RunExtraTime();
}

void PlayerLife::RunExtraTime()
{
    if (m_ExtraTimeRoutine)
        StopRoutine(m_ExtraTimeRoutine);
    StopRoutine(m_ReturnVignetteRoutine); // it would fade the closing vignette out again
    // Subscribed once per countdown: a resumed run finds the connection still set and does not add
    // a second handler.
    if (!m_ShuttleExitConnection)
        m_ShuttleExitConnection = m_Player->OnShuttleExit.Subscribe<&PlayerLife::PlayerExitedShuttle>(this);
    m_ExtraTimeRoutine = StartRoutine(ExtraTime());
}

// The vignette is computed from the counter and not from its current colour, so a resumed
// countdown goes on at the darkness where it paused. With 4 seconds of extra time and a pause at
// 1.5, the astronaut has 2.5 left after leaving the shuttle.
Routine PlayerLife::ExtraTime()
{
    glm::vec4 from{0.0f}, to{0.0f};
    if (m_DarkVignette)
    {
        m_DarkVignette->SetShown(true);
        const glm::vec4 c = m_DarkVignette->color;
        from = {c.x, c.y, c.z, 0.0f};
        to = {c.x, c.y, c.z, 1.0f};
    }
    while (m_ExtraTimeCounter < m_ExtraTime)
    {
        m_ExtraTimeCounter += DeltaTime();
        if (m_DarkVignette)
            m_DarkVignette->SetColor(
                Blend(from, to, m_VignetteCurve.Evaluate(m_ExtraTimeCounter / m_ExtraTime)));
        if (!Oxygen()->CanConsume())
            co_return; // aboard the shuttle: paused, the counter and the vignette kept
        co_await NextFrame{};
    }
    // Boarding in the frame after the time ran out must not kill the astronaut aboard (they could
    // drive on dead and be revived inside the shuttle): wait for the exit, which ends it at once.
    if (!Oxygen()->CanConsume())
        co_return;
    Death();
}

// Leaving the shuttle settles a paused countdown: it goes on outside the safe area and is dropped
// inside it.
void PlayerLife::PlayerExitedShuttle()
{
    if (!Oxygen()->IsInsideSafeArea())
        RunExtraTime(); // resumes: the counter is kept
    else
        CancelDeath();
}

// Aboard the shuttle the countdown is only paused, so breathable air does not cancel it there;
// PlayerExitedShuttle decides on the way out.
void PlayerLife::PlayerEnteredBreathableArea()
{
    if (!m_Player->IsInsideShuttle())
        CancelDeath();
}

void PlayerLife::StopWatchingShuttleExit()
{
    if (m_ShuttleExitConnection)
        m_Player->OnShuttleExit.Unsubscribe(m_ShuttleExitConnection);
    // Clearing the connection lets the next countdown subscribe again and makes a second call
    // harmless.
    m_ShuttleExitConnection = {};
}

void PlayerLife::CancelDeath()
{
    StopWatchingShuttleExit();
    if (m_ExtraTimeRoutine)
        StopRoutine(m_ExtraTimeRoutine);
    StopRoutine(m_ReturnVignetteRoutine);
    m_ReturnVignetteRoutine = StartRoutine(ReturnVignette());
}

// Starts from the current colour, so a half-finished countdown fades from where it stood: from an
// alpha of 0.4, half of the time gives 0.2.
Routine PlayerLife::ReturnVignette()
{
    if (!m_DarkVignette)
        co_return;
    const glm::vec4 from = m_DarkVignette->color;
    const glm::vec4 to{from.x, from.y, from.z, 0.0f};
    float counter = 0.0f;
    while (counter < VIGNETTE_RETURN_SECONDS)
    {
        counter += DeltaTime();
        m_DarkVignette->SetColor(Blend(from, to, counter / VIGNETTE_RETURN_SECONDS));
        co_await NextFrame{};
    }
    m_DarkVignette->SetColor(to);
}

// The state is changed before OnDeath is raised, so its listeners find the astronaut already dead,
// locked and unable to collect.
void PlayerLife::Death()
{
    StopWatchingShuttleExit();
    m_Alive = false;
    if (CharacterIOMovement* mover = m_Player->GetCharacterIOMovement())
        mover->LockMovement(true);
    if (PlayerResourceCollector* collector = m_Player->GetPlayerResourceCollector())
        collector->SwitchCanCollectTo(false);
    OnDeath.Raise(this);
    StartRoutine(ShowPopupDelayed());
    AnalyticsHelper::PlayerDeath(GetEngine());
}

Routine PlayerLife::ShowPopupDelayed()
{
    co_await WaitForSeconds{POPUP_DELAY};
    // Set before the popup is requested, because both closing the popup and the branch without one
    // take the revival from this member.
    m_PendingRevival = RevivalFor(m_RevivalSetting);
    DeathPopup* popup = m_Player->GetDeathPopup();
    if (!popup)
    {
        Log::Error("PlayerLife on '{}' has no death popup to show (Player.m_DeathPopup); bind one in the "
                   "scene installer. Reviving at once.",
                   Object().Name());
        DeathPopupClosed();
        co_return;
    }
    // The callback holds a handle and not a bare pointer, as the popup may close after this
    // component is gone.
    popup->Show(
        [self = Handle<PlayerLife>(this)]
        {
            if (PlayerLife* life = self.Get())
                life->DeathPopupClosed();
        });
}

void PlayerLife::DeathPopupClosed()
{
    // A popup closed twice must not revive twice.
    std::function<void()> revival = std::move(m_PendingRevival);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    m_PendingRevival = nullptr;
    if (revival)
        revival();
}

std::function<void()> PlayerLife::RevivalFor(RevivalAnimationSettings setting)
{
    switch (setting)
    {
    case RevivalAnimationSettings::Teleport:
        return [this] { ReviveAndTeleport(); };
    case RevivalAnimationSettings::Fade:
        return [this] { TriggerFadeAnimationSequence(); };
    case RevivalAnimationSettings::Lerp:
        return [this] { TriggerLerpSequence(); };
    }
    Log::Warning("Attempted to trigger death animation sequence, but no revival setting is assigned!");
    // Reached only for a value outside the three cases; the astronaut is still revived.
    return [this] { ReviveAndTeleport(); };
}

// Moves first, so that listeners of OnRevive find the astronaut at the spawn point.
void PlayerLife::ReviveAndTeleport()
{
    m_Player->TeleportToSpawnPoint();
    Revive();
}

void PlayerLife::TriggerFadeAnimationSequence()
{
    if (!m_DeathFade)
    {
        ReviveAndTeleport();
        return;
    }
    // Starting the fade does not revive anyone yet; that happens when Animate calls this first
    // callback.
    StartRoutine(m_DeathFade->Animate(
        [self = Handle<PlayerLife>(this)]
        {
            if (PlayerLife* life = self.Get())
                life->ReviveAndTeleport();
        },
        {}));
}

void PlayerLife::TriggerLerpSequence()
{
    if (!m_GodHand)
    {
        ReviveAndTeleport();
        return;
    }
    // Only shows the hand. The rest follows from its OnPlayerLift event: PlayerLifted starts the
    // glide, and the end of the glide calls Revive.
    m_GodHand->Object().SetActive(true);
}

void PlayerLife::PlayerLifted()
{
    if (m_Alive)
        return; // only a dead astronaut is carried
    // A second lift replaces the running carry, so two glides do not move the astronaut at once.
    StopRoutine(m_CarryRoutine);
    // The astronaut is back in control at the spawn point as the hand lets go; the hand's own end
    // (OnFinish) only switches the hand off, so a hand animation cut short cannot leave them dead.
    m_CarryRoutine = StartRoutine(m_Player->LerpToSpawnPoint(m_LerpDuration,
                                                             [self = Handle<PlayerLife>(this)]
                                                             {
                                                                 PlayerLife* life = self.Get();
                                                                 if (!life)
                                                                     return;
                                                                 // The hand may be gone by now; the revival does not
                                                                 // depend on it.
                                                                 if (life->m_GodHand)
                                                                     life->m_GodHand->TriggerRelease();
                                                                 life->Revive();
                                                             }));
}

// The counterpart of Death: a lock added there has to be released here. OnRevive comes last so
// that listeners see the restored state.
void PlayerLife::Revive()
{
    m_Alive = true;
    if (CharacterIOMovement* mover = m_Player->GetCharacterIOMovement())
        mover->UnlockMovement();
    if (PlayerResourceCollector* collector = m_Player->GetPlayerResourceCollector())
        collector->SwitchCanCollectTo(true);
    // Cleared at once and not through ReturnVignette, since the countdown that led to death leaves
    // the screen darkened.
    SetVignetteAlpha(0.0f);
    OnRevive.Raise();
}

void PlayerLife::SetVignetteAlpha(float alpha)
{
    if (m_DarkVignette)
        m_DarkVignette->SetColor(
            {m_DarkVignette->color.x, m_DarkVignette->color.y, m_DarkVignette->color.z, alpha});
}
