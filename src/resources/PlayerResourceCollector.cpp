/*
 * Mines the nodes inside the component's trigger volume and picks up touched drops, feeding both
 * into one inventory. Trigger contacts fill and empty m_ResourcesInRange, and Update works on its
 * front entry: it aims the laser, advances the hit timer m_CollectionRate and calls MineCurrent
 * when a hit is due. A listed node carries an OnDepleted subscription, through which
 * RemoveDepletedResource takes it off the list. Awake has to initialise the inventory and Start
 * has to size the two laser points before Update uses them.
 */
#include "resources/PlayerResourceCollector.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/SceneObject.h"
#include "player/DropableResource.h"
#include "player/Player.h"
#include "player/PlayerConfig.h"
#include "player/PlayerFXController.h"
#include "resources/CollectableResource.h"
#include "resources/PlayerInventory.h"
#include "upgrades/UpgradeData.h"

#include <algorithm>

void PlayerResourceCollector::Describe(Fields<PlayerResourceCollector>& f)
{
    f.Inject("m_Player", &PlayerResourceCollector::m_Player)
        .Field("m_Config", &PlayerResourceCollector::m_Config)
        .Field("m_UpgradeData", &PlayerResourceCollector::m_UpgradeData)
        .Field("m_Inventory", &PlayerResourceCollector::m_Inventory)
        .Field("m_Laser", &PlayerResourceCollector::m_Laser)
        .Field("m_Muzzle", &PlayerResourceCollector::m_Muzzle)
        .Field("CanCollect", &PlayerResourceCollector::m_CanCollect)
        .Method("SwitchCanCollectTo", &PlayerResourceCollector::SwitchCanCollectTo)
        .Method("RemoveAllResourcesInRange", &PlayerResourceCollector::RemoveAllResourcesInRange);
}

void PlayerResourceCollector::Awake()
{
    if (!m_Inventory || !m_Config)
    {
        Log::Error(
            "Component PlayerResourceCollector on '{}' needs m_Inventory and m_Config; set them in the "
            "scene file. Mining is off.",
            Object().Name());
        SetEnabled(false);
        return;
    }
    // Done in Awake because other components, such as WalletCurrency, read the inventory's
    // resources in their Start.
    m_Inventory->Init(INVENTORY_ID);
}

void PlayerResourceCollector::Start()
{
    m_ResourcesInRange.clear();
    m_LaserPositions.assign(2, glm::vec3(0.0f));
}

CollectableResource* PlayerResourceCollector::CurrentResourceCollecting() const
{
    // A node destroyed since the last Update may still be listed, so dead handles are skipped
    // rather than returned as null.
    for (const Handle<CollectableResource>& node : m_ResourcesInRange)
        if (CollectableResource* live = node.Get())
            return live;
    return nullptr;
}

std::vector<CollectableResource*> PlayerResourceCollector::ResourcesInRange() const
{
    // A separate copy, so RemoveAllResourcesInRange can walk it while LeaveResource erases from
    // the real list.
    std::vector<CollectableResource*> live;
    for (const Handle<CollectableResource>& node : m_ResourcesInRange)
        if (CollectableResource* n = node.Get())
            live.push_back(n);
    return live;
}

bool PlayerResourceCollector::IsListed(const CollectableResource* node) const
{
    for (const Handle<CollectableResource>& listed : m_ResourcesInRange)
        if (listed.Get() == node)
            return true;
    return false;
}

void PlayerResourceCollector::Unlist(const CollectableResource* node)
{
    auto it =
        std::find_if(m_ResourcesInRange.begin(), m_ResourcesInRange.end(),
                     [node](const Handle<CollectableResource>& listed) { return listed.Get() == node; });
    // Erasing keeps the order of the others, so when the front goes, the next oldest entry is the
    // one mined.
    if (it != m_ResourcesInRange.end())
        m_ResourcesInRange.erase(it);
}

// A node destroyed in range leaves without an exit report (its subscription ended with it). It is
// dropped here, and the player hears that the range emptied if it did.
void PlayerResourceCollector::DropDestroyedNodes()
{
    // The size is compared so that the exit event comes only from the call that emptied the list,
    // not from every idle frame.
    const size_t before = m_ResourcesInRange.size();
    std::erase_if(m_ResourcesInRange, [](const Handle<CollectableResource>& node) { return !node.IsLive(); });
    if (m_ResourcesInRange.size() != before && m_ResourcesInRange.empty())
        OnResourceAreaExit.Raise(this);
}

float PlayerResourceCollector::MiningPower() const
{
    // Worked out anew for each frame of mining, so a bought level counts from the next frame: base
    // 2 with a bonus of 0.5 gives 2.5, and without an upgrade track the base stands alone.
    return m_Config->MiningPower() + (m_UpgradeData ? m_UpgradeData->CurrentLevel().Amount() : 0.0f);
}

void PlayerResourceCollector::OnTriggerEnter(Collider& other)
{
    // Contacts made while collecting is off are dropped, not queued: a node entered then has to be
    // entered again to be listed.
    if (!m_CanCollect || !m_Inventory)
        return;
    if (other.CompareTag(RESOURCE_TAG))
    {
        if (CollectableResource* node = other.GetComponent<CollectableResource>())
            EnterResource(*node);
    }
    else if (other.CompareTag(DROP_TAG))
    {
        if (DropableResource* drop = other.GetComponent<DropableResource>())
            PickUp(*drop);
    }
}

// Asked only at contact: a pickup touched while its kind is full stays until it is touched again.
void PlayerResourceCollector::PickUp(DropableResource& drop)
{
    const ResourceType type = drop.Type();
    if (!m_Inventory->CanCollect(type))
        return;
    drop.Collect(&Node());
    m_Inventory->MarkFirstResourceCollected();
    m_Inventory->AddResource(type, 1.0f);
    OnPickUp.Raise();
}

void PlayerResourceCollector::EnterResource(CollectableResource& node)
{
    if (!m_Inventory->CanCollect(node.Type()))
        return;
    // A node entered twice without leaving (a collider toggled in between) is listed once.
    if (IsListed(&node))
        return;
    // Comes after the IsListed test, so a node holds one subscription per listing; LeaveResource
    // and RemoveDepletedResource each end it when they unlist the node.
    node.OnDepleted.Subscribe<&PlayerResourceCollector::RemoveDepletedResource>(this);
    m_ResourcesInRange.emplace_back(&node);
    OnResourceAreaEnter.Raise(this);
}

void PlayerResourceCollector::OnTriggerExit(Collider& other)
{
    if (!m_Inventory || !other.CompareTag(RESOURCE_TAG))
        return;
    if (CollectableResource* node = other.GetComponent<CollectableResource>())
        LeaveResource(node);
}

void PlayerResourceCollector::LeaveResource(CollectableResource* node)
{
    if (!m_Inventory->CanCollect(node->Type()))
        return;
    node->StopMine();
    node->OnDepleted.Unsubscribe<&PlayerResourceCollector::RemoveDepletedResource>(this);
    Unlist(node);
    TriggerEventIfEmpty();
}

void PlayerResourceCollector::RemoveDepletedResource(CollectableResource* node)
{
    // Unlike LeaveResource, this has no CanCollect test: a depleted node goes even when its kind
    // is full.
    node->OnDepleted.Unsubscribe<&PlayerResourceCollector::RemoveDepletedResource>(this);
    Unlist(node);
    TriggerEventIfEmpty();
}

void PlayerResourceCollector::TriggerEventIfEmpty()
{
    // Runs after a removal. With nodes left it raises the enter event again, so listeners of
    // OnResourceAreaEnter may hear it several times before one exit.
    if (!m_ResourcesInRange.empty())
        OnResourceAreaEnter.Raise(this);
    else
        OnResourceAreaExit.Raise(this);
}

void PlayerResourceCollector::RemoveAllResourcesInRange()
{
    if (!m_Inventory)
        return;
    // Raises one event per node removed: for three nodes of kinds with room, that is enter, enter,
    // exit.
    for (CollectableResource* node : ResourcesInRange())
        LeaveResource(node);
}

void PlayerResourceCollector::StopBeam()
{
    if (m_Laser)
        m_Laser->SetEnabled(false);
    if (m_Muzzle)
        m_Muzzle->SetActive(false);
}

void PlayerResourceCollector::Update()
{
    DropDestroyedNodes();
    if (m_ResourcesInRange.empty() || !m_CanCollect)
    {
        StopBeam();
        return;
    }
    // The front handle resolves here because DropDestroyedNodes has just cleared the dead ones.
    CollectableResource* current = m_ResourcesInRange.front().Get();
    if (m_Laser)
    {
        m_Laser->SetEnabled(true);
        m_LaserPositions[0] = m_Laser->Node().Position();
        m_LaserPositions[1] = current->Node().Position();
        m_Laser->SetPositions(m_LaserPositions);
    }
    if (PlayerFXController* effects = m_Player ? m_Player->GetPlayerFXController() : nullptr)
        effects->SetLineWidth(m_UpgradeData ? m_UpgradeData->CurrentLevelNumber() : 1);
    if (m_Muzzle)
        m_Muzzle->SetActive(true);
    m_CollectionRate += DeltaTime();
    // Seconds per hit: resistance 2 at power 4 gives 0.5. With frames of 0.2 s, Mine gets 0.4, 0.8
    // and 1.2, and the third frame lands the hit because 0.6 is above 0.5.
    const float hitTime = current->MiningResistance() / MiningPower();
    current->Mine(m_CollectionRate / hitTime);
    if (m_CollectionRate > hitTime)
        MineCurrent();
}

void PlayerResourceCollector::MineCurrent()
{
    CollectableResource* node = m_ResourcesInRange.front().Get();
    if (!node)
        return; // destroyed by a handler of this very hit
    const float taken = node->TryToCollectResource(m_Config->AmountPerMining());
    if (taken > 0.0f)
        m_Inventory->MarkFirstResourceCollected();
    m_Inventory->AddResource(node->Type(), taken);
    // Set to zero rather than reduced by the hit time, so the excess is dropped and a frame lands
    // at most one hit.
    m_CollectionRate = 0.0f;
    OnCollect.Raise();
}
