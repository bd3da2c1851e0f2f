/*
 * Opens and closes the upgrade panel as the player's collider enters and leaves a trigger volume.
 * Awake only reports missing setup and the component stays in use, so the handlers check their
 * pointers again. Entering has to pass every gate, while leaving checks the tag alone, so a panel
 * opened by other means closes too.
 */
#include "upgrades/UpgradeArea.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "resources/PlayerInventory.h"

void UpgradeArea::Describe(Fields<UpgradeArea>& f)
{
    f.Field("m_UpgradeUIContent", &UpgradeArea::m_UpgradeUIContent)
        .Field("m_PlayerInventory", &UpgradeArea::m_PlayerInventory)
        .Field("m_MovementTutorial", &UpgradeArea::m_MovementTutorial);
}

void UpgradeArea::Awake()
{
    const Collider* volume = GetComponent<Collider>();
    if (!volume || !volume->IsTrigger())
        Log::Error("Component UpgradeArea on '{}' needs a trigger collider on the same object; add one "
                   "with \"isTrigger\": true in the scene file",
                   Object().Name());
    if (!m_UpgradeUIContent || !m_PlayerInventory)
        Log::Error(
            "Component UpgradeArea on '{}' needs m_UpgradeUIContent (the panel) and m_PlayerInventory; "
            "set them in the scene file",
            Object().Name());
}

void UpgradeArea::OnTriggerEnter(Collider& other)
{
    // The movement hint is optional: with none set, this gate is open.
    if (m_MovementTutorial && m_MovementTutorial->ActiveInHierarchy())
        return;
    if (!other.CompareTag(PLAYER_TAG))
        return;
    if (!m_PlayerInventory || !m_PlayerInventory->HasCollectedFirstResource())
        return;
    if (m_UpgradeUIContent)
        m_UpgradeUIContent->SetActive(true);
    // Raised after the panel is activated, so handlers run with it already open.
    OnPlayerEntered.Raise();
}

void UpgradeArea::OnTriggerExit(Collider& other)
{
    if (!other.CompareTag(PLAYER_TAG))
        return;
    if (m_UpgradeUIContent)
        m_UpgradeUIContent->SetActive(false);
    OnPlayerExit.Raise();
}
