/*
 * Colours a room according to its stash area's state and the player's presence, and sets off the
 * repair effects. Start takes one of two paths: an unlocked area gets its repaired look at once,
 * while a locked one is listened to until Unlocked runs. The trigger callbacks record the player's
 * presence in either state but recolour only an unlocked room. All colour changes go through
 * ChangeColor, which keeps the label and the strip alike.
 */
#include "ship/Room.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "presentation/CutsceneBase.h"
#include "ship/RoomItem.h"
#include "ship/StashArea.h"

void Room::Describe(Fields<Room>& f)
{
    f.Field("m_OnAlreadyUnlocked", &Room::m_OnAlreadyUnlocked)
        .Field("m_StashArea", &Room::m_StashArea)
        .Field("m_Label", &Room::m_Label)
        .Field("m_Strip", &Room::m_Strip)
        .Field("m_LockedColor", &Room::m_LockedColor)
        .Field("m_UnlockingColor", &Room::m_UnlockingColor)
        .Field("m_UnlockedColor", &Room::m_UnlockedColor)
        .Field("m_PlayerInsideColor", &Room::m_PlayerInsideColor)
        .Field("m_Cutscene", &Room::m_Cutscene)
        .Field("m_ItemsToFix", &Room::m_ItemsToFix);
}

void Room::Start()
{
    m_IsPlayerInside = false;
    if (!m_StashArea)
    {
        Log::Error("Room '{}' needs m_StashArea, the stash area that repairs it; set it in the scene file.",
                   Object().Name());
        return;
    }
    if (m_Strip)
    {
        if (m_Strip->MaterialCount() <= STRIP_MATERIAL_SLOT)
            Log::Warning(
                "Room '{}': its strip '{}' has {} material slot(s); the room colours slot {}. Give the "
                "strip two materials in the scene file.",
                Object().Name(), m_Strip->Object().Name(), m_Strip->MaterialCount(), STRIP_MATERIAL_SLOT);
        m_StripMaterial = &m_Strip->GetMaterial(STRIP_MATERIAL_SLOT);
    }
    // Read once, so the colour and the choice between listening and fixing rest on the same
    // answer.
    const bool unlocked = IsStashAreaUnlocked();
    ChangeColor(unlocked ? m_UnlockedColor : m_LockedColor);
    if (!unlocked)
    {
        m_UnlockListener = m_StashArea->OnUnlock().AddListener(LifeReference(), [this] { Unlocked(); });
        m_StashArea->OnStartSpendResources.Subscribe<&Room::StartedSpendingResources>(this);
        m_StashArea->OnFinishSpendResources.Subscribe<&Room::FinishedSpendingResources>(this);
        return;
    }
    // The repaired look is applied anew on each start of an unlocked room; the cutscene belongs to
    // Unlocked alone.
    m_OnAlreadyUnlocked.Invoke();
    FixItems();
}

// A missing stash area counts as locked, so the trigger callbacks then leave the colours alone.
bool Room::IsStashAreaUnlocked() const
{
    return m_StashArea && m_StashArea->IsUnlocked();
}

void Room::ChangeColor(const glm::vec4& color)
{
    if (m_Label)
        m_Label->SetColor(color);
    if (m_StripMaterial && m_Strip) // the material is the strip renderer's own: gone with it
        m_StripMaterial->SetColor(Material::COLOR, color);
}

void Room::StartedSpendingResources()
{
    ChangeColor(m_UnlockingColor);
}

// Spending can stop before the price is met, so the room goes back to the locked colour; when the
// price is met, Unlocked sets the final one.
void Room::FinishedSpendingResources()
{
    ChangeColor(m_LockedColor);
}

void Room::Unlocked()
{
    // The player may already be standing in the room, and no new trigger entry would come to set
    // the occupied colour.
    ChangeColor(m_IsPlayerInside ? m_PlayerInsideColor : m_UnlockedColor);
    m_StashArea->OnUnlock().RemoveListener(m_UnlockListener);
    m_StashArea->OnStartSpendResources.Unsubscribe<&Room::StartedSpendingResources>(this);
    // Without this, a finish event arriving after the unlock would paint the repaired room in the
    // locked colour.
    m_StashArea->OnFinishSpendResources.Unsubscribe<&Room::FinishedSpendingResources>(this);
    if (m_Cutscene)
        m_Cutscene->Play();
    FixItems();
}

void Room::FixItems()
{
    // Targets may yield null for an item that is gone, so each is tested and the others are still
    // fixed.
    for (RoomItem* item : Targets(m_ItemsToFix))
        if (item)
            item->OnFix.Invoke();
}

void Room::OnTriggerEnter(Collider& other)
{
    if (!other.CompareTag("Player"))
        return;
    // Recorded even while the room is locked, because Unlocked reads it to pick the colour.
    m_IsPlayerInside = true;
    if (IsStashAreaUnlocked())
        ChangeColor(m_PlayerInsideColor);
}

void Room::OnTriggerExit(Collider& other)
{
    if (!other.CompareTag("Player"))
        return;
    m_IsPlayerInside = false;
    // A locked room keeps its locked or unlocking colour when the player leaves.
    if (IsStashAreaUnlocked())
        ChangeColor(m_UnlockedColor);
}

StashArea* Room::GetStashArea() const
{
    return m_StashArea.Get();
}

TextLabel* Room::Label() const
{
    return m_Label.Get();
}
