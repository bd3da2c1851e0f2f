/*
 * Shows one backpack model out of a list and hides the others. The same attach step runs once at
 * Start and again on each upgrade, choosing the model afresh from the current level.
 */
#include "player/PlayerBackpack.h"

#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "resources/UpgradeData.h"

#include <algorithm>

void PlayerBackpack::Describe(Fields<PlayerBackpack>& f)
{
    f.Field("m_Backpacks", &PlayerBackpack::m_Backpacks)
        .Field("m_UpgradeData", &PlayerBackpack::m_UpgradeData);
}

SceneObject* PlayerBackpack::Current() const
{
    return Backpack.Get();
}

void PlayerBackpack::Start()
{
    if (m_UpgradeData)
    {
        m_UpgradeData->OnUpgrade.Subscribe<&PlayerBackpack::AttachCurrent>(this);
        m_Subscribed = true;
    }
    AttachCurrent();
}

void PlayerBackpack::OnDestroy()
{
    // The flag is set only where Start subscribed, so without upgrade data the null pointer is not
    // used.
    if (m_Subscribed)
        m_UpgradeData->OnUpgrade.Unsubscribe<&PlayerBackpack::AttachCurrent>(this);
}

SceneObject* PlayerBackpack::Choose() const
{
    if (m_Backpacks.empty())
        return nullptr;
    const int level = m_UpgradeData ? m_UpgradeData->CurrentLevelNumber() : 1;
    // With three models, level 5 gives index 4, clamped to 2, and level 0 gives -1, clamped to 0.
    // The empty list has to be ruled out first, or the upper bound would be -1.
    const int index = std::clamp(level - 1, 0, static_cast<int>(m_Backpacks.size()) - 1);
    return m_Backpacks[static_cast<size_t>(index)].Get();
}

void PlayerBackpack::AttachCurrent()
{
    Backpack = Choose();
    for (SceneObject* model : Targets(m_Backpacks))
        if (model && model != Backpack)
            model->SetActive(false); // only one backpack on the back
    // An empty entry for this level leaves no backpack showing, as the others are already hidden.
    if (!Backpack)
        return;
    Backpack->Node().SetParent(&Node(), false);
    Backpack->Node().SetLocalPosition(glm::vec3(0.0f));
    Backpack->Node().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Backpack->SetActive(true);
}
