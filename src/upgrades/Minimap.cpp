/*
 * Switches its own object off and on in answer to the two events of the upgrade area, subscribed
 * once in Start.
 */
#include "upgrades/Minimap.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "upgrades/UpgradeArea.h"

void Minimap::Describe(Fields<Minimap>& f)
{
    f.Field("m_UpgradeArea", &Minimap::m_UpgradeArea);
}

void Minimap::Start()
{
    if (!m_UpgradeArea)
    {
        Log::Error("Component Minimap on '{}' needs m_UpgradeArea; set it in the scene file",
                   Object().Name());
        return;
    }
    m_UpgradeArea->OnPlayerEntered.Subscribe<&Minimap::Hide>(this);
    m_UpgradeArea->OnPlayerExit.Subscribe<&Minimap::Show>(this);
}

void Minimap::Show()
{
    Object().SetActive(true);
}

void Minimap::Hide()
{
    // The subscriptions from Start are not undone here, so Show can still bring the object back.
    Object().SetActive(false);
}
