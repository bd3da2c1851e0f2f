/*
 * Turns a death into inventory losses and pickups. Start checks the scene references and
 * subscribes RandomizeDrop to the player's OnDeath. RandomizeDrop works out the loss in units,
 * splits it over the kinds in inventory order and hands each kind's count to DropResources, which
 * spawns the pickups through SpawnDrop. Only whole units are taken, so a fraction left in the loss
 * is not collected.
 */
#include "player/PlayerResourceDroper.h"

#include "foundation/PlayerConfig.h"
#include "foundation/PoolManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/FloatText.h"
#include "player/DropableResource.h"
#include "player/ObjectPositionSaver.h"
#include "player/Player.h"
#include "player/PlayerLife.h"
#include "presentation/DeathPopup.h"
#include "resources/PlayerInventory.h"

#include <limits>

void PlayerResourceDroper::Describe(Fields<PlayerResourceDroper>& f)
{
    f.Field("m_DropsEnabled", &PlayerResourceDroper::m_DropsEnabled)
        .Field("m_DropDistanceRadius", &PlayerResourceDroper::m_DropDistanceRadius)
        .Field("m_Player", &PlayerResourceDroper::m_Player)
        .Field("m_Inventory", &PlayerResourceDroper::m_Inventory)
        .Field("m_Drops", &PlayerResourceDroper::m_Drops)
        .Inject("m_ObjectPositionSaver", &PlayerResourceDroper::m_ObjectPositionSaver);
}

void PlayerResourceDroper::Start()
{
    if (!IsConfigured())
    {
        Log::Error("Component PlayerResourceDroper on '{}' needs m_Player (with its m_Config) and "
                   "m_Inventory; set them in the scene file. Nothing is dropped at death.",
                   Object().Name());
        return;
    }
    if (PlayerLife* life = m_Player->GetPlayerLife())
        life->OnDeath.Subscribe<&PlayerResourceDroper::RandomizeDrop>(this);
}

// Tested in Start and again at each death, so the helpers that RandomizeDrop calls can use
// m_Player, its config and m_Inventory without checks of their own.
bool PlayerResourceDroper::IsConfigured() const
{
    return m_Player && m_Player->GetPlayerConfig() && m_Inventory;
}

// Returns an amount in units, not a percentage: 20% of 50 carried units gives 10. The total
// includes kinds that have no pickup template; those lose nothing themselves, so their share falls
// on the kinds that have one.
float PlayerResourceDroper::GetLossPercentage() const
{
    float total = 0.0f;
    for (const auto& entry : m_Inventory->Resources())
        total += entry->Amount();
    const float percentage = m_Player->GetPlayerConfig()->ResourcesDropPercentage();
    const float loss = percentage * total / 100.0f;
    Log::Debug("{}% of {} resulted {}", FloatText::Format(percentage), FloatText::Format(total),
               FloatText::Format(loss));
    return loss;
}

// Null means the kind cannot be dropped. LastHeldIndex and RandomizeDrop both skip such kinds, and
// they must keep using the same test, or the rest of the loss could be assigned to an entry the
// loop passes over.
DropableResource* PlayerResourceDroper::FindTemplate(int kind) const
{
    for (DropableResource* drop : Targets(m_Drops))
        if (drop && static_cast<int>(drop->Type()) == kind)
            return drop;
    return nullptr;
}

// The last entry that can lose anything: it takes what is left of the loss, so a player who carries
// none of the inventory's last kind still loses the configured share.
int PlayerResourceDroper::LastHeldIndex() const
{
    const auto& entries = m_Inventory->Resources();
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i)
        if (entries[i]->Amount() > 0.0f && FindTemplate(static_cast<int>(entries[i]->Type())))
            return i;
    // Matches no index; the loop in RandomizeDrop then skips every entry as well.
    return -1;
}

namespace
{
// Whole units of a loss, truncated toward zero; kept in range so a huge amount cannot overflow.
int WholeUnits(float amount)
{
    // Written as a negated test so that NaN also gives 0.
    if (!(amount > 0.0f))
        return 0;
    // Half the int range leaves room for the whole + 1 in RandomizeDrop, and the cap avoids a
    // float-to-int cast out of range, which is undefined.
    constexpr float MAX_UNITS = static_cast<float>(std::numeric_limits<int>::max() / 2);
    return amount >= MAX_UNITS ? static_cast<int>(MAX_UNITS) : static_cast<int>(amount);
}
} // namespace

void PlayerResourceDroper::RandomizeDrop(PlayerLife*)
{
    if (!m_DropsEnabled || !IsConfigured())
        return;
    float loss = GetLossPercentage();
    const auto& entries = m_Inventory->Resources();
    const int last = LastHeldIndex();
    DeathPopup* popup = m_Player->GetDeathPopup();
    // Example: 10 of A and 4 of B at 50% make a loss of 7. If A draws 2, 5 remain; B is the last
    // kind and should take all 5, but holds 4, so it gives 4 and 1 unit of the loss lapses. The
    // popup row is the inventory index i, so skipped kinds leave their rows unwritten.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    {
        ResourceAmount& entry = *entries[i];
        DropableResource* prefab = FindTemplate(static_cast<int>(entry.Type()));
        if (!(entry.Amount() > 0.0f) || !prefab)
            continue;
        const int whole = WholeUnits(loss);
        int k = i == last ? whole : GetRandom().Range(0, whole + 1);
        if (entry.Amount() < static_cast<float>(k))
            k = WholeUnits(entry.Amount());
        entry.Remove(static_cast<float>(k));
        if (popup)
            popup->SetLossText(i, static_cast<float>(k));
        DropResources(prefab->Object(), k);
        loss -= static_cast<float>(k);
        if (loss <= 0.0f)
            break;
    }
}

void PlayerResourceDroper::DropResources(SceneObject& prefab, int k)
{
    const glm::vec3 at = Node().Position();
    const float r = m_DropDistanceRadius;
    // The two offsets are drawn independently, so the pickups fill a square rather than a circle.
    // A k of 0 spawns nothing but still saves.
    for (int j = 0; j < k; ++j)
    {
        const float a = GetRandom().Range(-r, r + 1.0f);
        const float b = GetRandom().Range(-r, r + 1.0f);
        SpawnDrop(prefab, {at.x + a, at.y, at.z + b});
    }
    // Saved once per kind, after its whole batch is registered, rather than once per pickup.
    if (m_ObjectPositionSaver)
        m_ObjectPositionSaver->SaveLocations();
}

DropableResource* PlayerResourceDroper::SpawnDrop(SceneObject& prefab, const glm::vec3& position)
{
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    SceneObject* clone =
        PoolManager::SpawnObject(GetScene(), prefab, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    DropableResource* drop = clone->GetComponent<DropableResource>();
    if (!drop)
    {
        Log::Error("Pickup template '{}' has no DropableResource component; add one in the scene file",
                   prefab.Name());
        // The copy has already been taken from the pool, so it is handed back before giving up.
        PoolManager::ReleaseObject(GetScene(), *clone);
        return nullptr;
    }
    drop->Initialize(m_ObjectPositionSaver.Get());
    if (m_ObjectPositionSaver)
        m_ObjectPositionSaver->AddDropable(drop);
    return drop;
}
