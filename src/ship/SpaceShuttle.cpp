/*
 * Moves the astronaut into and out of a drivable vehicle. A trigger touch by a collider with the
 * player's tag leads through OfferBoarding to a button, whose press calls PlayerEnterShuttle; that
 * method hands out the leave button, which calls PlayerExitsShuttle. The two mirror each other, so
 * a switch added to one needs its opposite in the other. Both ask IsInsideShuttle before they
 * change anything. The start pose is stored once, for TeleportToSpawn to use on a revival.
 */
#include "ship/SpaceShuttle.h"

#include "control/CameraZoom.h"
#include "control/CharacterIOMovement.h"
#include "control/CharacterInput.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "player/PlayerUIManager.h"
#include "presentation/ShuttlePopup.h"
#include "resources/PlayerResourceCollector.h"
#include "services/AnalyticsHelper.h"

void SpaceShuttle::Describe(Fields<SpaceShuttle>& f)
{
    // The spawn pose is absent from this list because Start measures it from the node.
    f.Inject("m_Player", &SpaceShuttle::m_Player)
        .Inject("m_CameraZoom", &SpaceShuttle::m_CameraZoom)
        .Field("m_PlayerIsVisible", &SpaceShuttle::m_PlayerIsVisible)
        .Field("m_ShowButtonOnShuttle", &SpaceShuttle::m_ShowButtonOnShuttle)
        .Field("m_ExitPoint", &SpaceShuttle::m_ExitPoint)
        .Field("m_VehicleMovement", &SpaceShuttle::m_VehicleMovement)
        .Field("m_ShuttleCanvas", &SpaceShuttle::m_ShuttleCanvas)
        .Field("m_Collider", &SpaceShuttle::m_Collider)
        .Field("m_ParticleEffect", &SpaceShuttle::m_ParticleEffect)
        .Inject("m_ShuttlePopup", &SpaceShuttle::m_ShuttlePopup)
        .Method("PlayerEnterShuttle", &SpaceShuttle::PlayerEnterShuttle)
        .Method("PlayerExitsShuttle", &SpaceShuttle::PlayerExitsShuttle)
        .Method("TeleportToSpawn", &SpaceShuttle::TeleportToSpawn);
}

void SpaceShuttle::Awake()
{
    // A mover named in the scene wins, and one on this object is the fallback. Missing parts are
    // logged but stop nothing, so the methods below test for them again before use.
    if (!m_VehicleMovement)
        m_VehicleMovement = GetComponent<CharacterIOMovement>();
    if (!m_VehicleMovement)
        Log::Error("Component SpaceShuttle needs a CharacterIOMovement on the same object (or one named in "
                   "m_VehicleMovement); add one in the scene file.");
    if (!m_ExitPoint)
        Log::Error(
            "SpaceShuttle on '{}' has no m_ExitPoint; name the node where the astronaut gets out in the "
            "scene file.",
            Object().Name());
    if (!m_Player || !m_Player->GetCharacterInput())
        Log::Error(
            "SpaceShuttle on '{}' needs the astronaut's CharacterInput (Player.m_CharacterInput) to hand "
            "the joystick over; name it in the scene file.",
            Object().Name());
}

void SpaceShuttle::Start()
{
    // Read once, so driving the shuttle later does not change where a revival puts it.
    m_SpawnPosition = Node().Position();
    m_SpawnRotation = Node().Rotation();
    if (PlayerLife* life = m_Player ? m_Player->GetPlayerLife() : nullptr)
        life->OnRevive.Subscribe<&SpaceShuttle::TeleportToSpawn>(this);
}

void SpaceShuttle::Update()
{
    if (!m_ParticleEffect || !m_VehicleMovement)
        return;
    const bool moving = m_VehicleMovement->IsMoving();
    // SetActive is called just when the state differs. With the effect off and the mover moving,
    // one call turns it on and the following frames skip it.
    if (m_ParticleEffect->ActiveSelf() != moving)
        m_ParticleEffect->SetActive(moving);
}

void SpaceShuttle::OnTriggerEnter(Collider& other)
{
    if (other.CompareTag(PLAYER_TAG))
        OfferBoarding(true);
}

void SpaceShuttle::OnTriggerExit(Collider& other)
{
    if (other.CompareTag(PLAYER_TAG))
        OfferBoarding(false);
}

void SpaceShuttle::OfferBoarding(bool offer)
{
    // One flag picks between the two layouts. The return keeps the popup out of the canvas layout,
    // even when no canvas is set.
    if (m_ShowButtonOnShuttle)
    {
        if (m_ShuttleCanvas)
            m_ShuttleCanvas->SetActive(offer);
        return;
    }
    if (!m_ShuttlePopup)
        return;
    if (!offer)
    {
        m_ShuttlePopup->CloseButtons();
        return;
    }
    // The callback holds a handle instead of a bare pointer: the popup may keep it longer than the
    // shuttle lives, and a press after that finds null and does nothing.
    m_ShuttlePopup->ShowEnterButton(
        [shuttle = Handle<SpaceShuttle>(this)]
        {
            if (SpaceShuttle* s = shuttle.Get())
                s->PlayerEnterShuttle();
        });
}

void SpaceShuttle::PlayerEnterShuttle()
{
    Player* const player = m_Player.Get();
    if (!player)
        return;
    CharacterInput* input = player->GetCharacterInput();
    // The checks come before the first change, so a refused boarding leaves nothing half done. The
    // mover is needed too: a null vehicle is what leaving passes to give the joystick back.
    if (player->IsInsideShuttle() || !input || !m_VehicleMovement)
        return;
    // A dead astronaut would drive on and be revived aboard.
    if (const PlayerLife* life = player->GetPlayerLife(); life && !life->IsAlive())
        return;
    input->ChangeVehicle(m_VehicleMovement.Get());
    if (PlayerResourceCollector* collector = player->GetPlayerResourceCollector())
        collector->SwitchCanCollectTo(false);

    // The astronaut keeps their own y and z. From (4, 1, 7), with the shuttle at x = 6, they end
    // at (6, 1, 7), turned as the shuttle is, and are then parented to it so that it carries them
    // along.
    SceneNode& astronaut = player->Node();
    const glm::vec3 p = astronaut.Position();
    astronaut.SetPosition({Node().Position().x, p.y, p.z}); // only the shuttle's x: the seat is along it
    astronaut.SetRotation(Node().Rotation());
    astronaut.SetParent(&Node(), true);
    player->SetPlayerVisibilityTo(m_PlayerIsVisible);

    const Handle<SpaceShuttle> self(this);
    auto leave = [self]
    {
        if (SpaceShuttle* s = self.Get())
            s->PlayerExitsShuttle();
    };
    if (m_ShowButtonOnShuttle)
    {
        // In this layout the canvas holds the board button, which has no use while aboard; the
        // leave button comes from the player's own UI instead.
        if (m_ShuttleCanvas)
            m_ShuttleCanvas->SetActive(false);
        if (PlayerUIManager* ui = player->GetPlayerUIManager())
            ui->ShuttleUIButtonEnable(leave);
    }
    else if (m_ShuttlePopup)
        m_ShuttlePopup->ShowExitButton(leave);

    // The astronaut now sits where the shuttle's collider may be, and unless this pair is ignored
    // the two could push against each other.
    IgnorePlayerCollision(true);
    SwitchOxygenUse(false);
    player->OnShuttleEnter.Raise();
    if (m_CameraZoom)
        m_CameraZoom->ZoomOut();
    AnalyticsHelper::EnterShuttle(GetEngine());
}

void SpaceShuttle::PlayerExitsShuttle()
{
    Player* const player = m_Player.Get();
    if (!player)
        return;
    CharacterInput* input = player->GetCharacterInput();
    // Unlike boarding, this does not ask whether the astronaut is alive, so one who dies aboard
    // can still be put out.
    if (!player->IsInsideShuttle() || !input)
        return;
    input->ChangeVehicle(nullptr);
    if (PlayerResourceCollector* collector = player->GetPlayerResourceCollector())
        collector->SwitchCanCollectTo(true);

    SceneNode& astronaut = player->Node();
    // Detached first, so that the shuttle no longer carries the astronaut. Without an exit point
    // they get out where they sat.
    astronaut.SetParent(nullptr, true);
    if (m_ExitPoint)
        astronaut.SetPosition(m_ExitPoint->Position());
    player->SetPlayerVisibilityTo(true);
    if (m_ShowButtonOnShuttle)
    {
        // Shown again at once: the astronaut may still be inside the trigger volume, where no new
        // enter event would come to offer the button.
        if (m_ShuttleCanvas)
            m_ShuttleCanvas->SetActive(true);
        if (PlayerUIManager* ui = player->GetPlayerUIManager())
            ui->ShuttleUIButtonDisable();
    }
    // With the popup the leave button has already hidden itself when pressed.

    IgnorePlayerCollision(false);
    SwitchOxygenUse(true);
    player->OnShuttleExit.Raise();
    if (m_CameraZoom)
        m_CameraZoom->SetZoomToDefault();
    AnalyticsHelper::ExitShuttle(GetEngine());
}

void SpaceShuttle::TeleportToSpawn()
{
    // Just the node moves and the boarding state is left alone, so an astronaut still parented to
    // the shuttle goes with it.
    Node().SetPositionAndRotation(m_SpawnPosition, m_SpawnRotation);
}

void SpaceShuttle::IgnorePlayerCollision(bool ignore)
{
    Player* const player = m_Player.Get();
    if (!player)
        return;
    // The setting is for this pair of colliders alone, so leaving has to undo it with the same
    // two.
    if (m_Collider && player->CollisionVolume())
        Physics::IgnoreCollision(*m_Collider, *player->CollisionVolume(), ignore);
}

void SpaceShuttle::SwitchOxygenUse(bool canConsume)
{
    Player* const player = m_Player.Get();
    if (!player)
        return;
    // The tank's switch also raises its walkable-area exit, which gives the astronaut the in-space
    // stopping time; an astronaut without a tank still gets that stopping time.
    if (PlayerOxygen* oxygen = player->GetPlayerOxygen())
        oxygen->SwitchCanConsumeTo(canConsume);
    else
        player->SpaceTimeToStop(nullptr);
}
