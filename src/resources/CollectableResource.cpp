/*
 * Runs a node's cycle of being mined, emptied and refilled. Start restores the stock and the
 * countdown from the store; each hit then goes through TryToCollectResource, which lowers the
 * stock, refreshes the model and raises OnHit. Stock changes pass through SetAmount, which saves
 * them and runs the depletion steps once nothing is left. From then on Update counts a respawnable
 * node down to Respawn. Awake and OnDestroy keep the scene's shared register of node ids.
 */
#include "resources/CollectableResource.h"

#include "foundation/PoolManager.h"
#include "foundation/SaveKeys.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Fields.h"
#include "platform/render/MeshRenderer.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Image.h"
#include "resources/ResourceMiningUI.h"
#include "resources/ResourceMiningUIPool.h"
#include "services/AnalyticsHelper.h"

#include <unordered_set>

void CollectableResource::ModelAmount::Describe(Fields<ModelAmount>& f)
{
    f.Field("m_Amount", &ModelAmount::m_Amount).Field("m_Mesh", &ModelAmount::m_Mesh);
}

void CollectableResource::Describe(Fields<CollectableResource>& f)
{
    f.Base<CollectableBase>()
        .Field("m_Amount", &CollectableResource::m_Amount)
        .Field("m_MiningResistance", &CollectableResource::m_MiningResistance)
        .Field("m_Respawnable", &CollectableResource::m_Respawnable)
        .Field("m_MinSecondsToRespawn", &CollectableResource::m_MinSecondsToRespawn)
        .Field("m_MaxSecondsToRespawn", &CollectableResource::m_MaxSecondsToRespawn)
        .Field("m_MeshFilter", &CollectableResource::m_MeshFilter)
        .Field("m_Models", &CollectableResource::m_Models)
        .Field("m_Animator", &CollectableResource::m_Animator)
        .Field("m_CollectionParticles", &CollectableResource::m_CollectionParticles)
        .Field("m_Canvas", &CollectableResource::m_Canvas)
        .Field("m_Fill", &CollectableResource::m_Fill)
        .Inject("m_ResourceMiningUIPool", &CollectableResource::m_ResourceMiningUIPool);
}

namespace
{
// The ids of the live nodes of one scene: two nodes with one id would share (and corrupt) their saved
// stock.
struct NodeIds
{
    std::unordered_multiset<int> Ids;
};
} // namespace

void CollectableResource::Awake()
{
    // Looked up before this node's own id goes in, or every node would find itself and report a
    // clash. A clash is only logged; the node still runs.
    std::unordered_multiset<int>& ids = GetScene().Service<NodeIds>().Ids;
    if (ids.count(m_ID))
        Log::Error(
            "CollectableResource '{}' has m_ID {}, like another node of the scene; give every node its "
            "own m_ID in the scene file",
            Object().Name(), m_ID);
    ids.insert(m_ID);
}

void CollectableResource::OnDestroy()
{
    std::unordered_multiset<int>& ids = GetScene().Service<NodeIds>().Ids;
    // Erases through the iterator to drop a single entry. Erasing by value would also remove the
    // entries of other nodes that share the id.
    if (auto it = ids.find(m_ID); it != ids.end())
        ids.erase(it);
}

void CollectableResource::Start()
{
    m_StockKey = SaveKeys::ResourceStock(m_ID);
    m_RespawnKey = m_StockKey + RESPAWN_KEY;
    PreferenceStore& store = Store();
    // Going through SetAmount means a node saved as empty raises OnDepleted and is hidden again on
    // load. A node without a saved stock starts at m_Amount, which is written to the store at
    // once.
    SetAmount(store.GetFloat(m_StockKey, m_Amount));
    // A saved countdown resumes where it stopped; time spent with the game closed is not
    // subtracted.
    m_CurrentTimeToRespawn = store.HasKey(m_RespawnKey) ? store.GetFloat(m_RespawnKey) : DrawRespawnDelay();
    Initialize();
}

void CollectableResource::Update()
{
    if (!m_Respawnable || m_CurrentAmount > 0.0f)
        return;
    m_CurrentTimeToRespawn -= DeltaTime();
    Store().SetFloat(m_RespawnKey, m_CurrentTimeToRespawn);
    if (m_CurrentTimeToRespawn <= 0.0f)
        Respawn();
}

void CollectableResource::SetAmount(float value)
{
    m_CurrentAmount = value;
    Store().SetFloat(m_StockKey, m_CurrentAmount);
    if (m_CurrentAmount <= 0.0f)
    {
        OnDepleted.Raise(this);
        Deplete();
        // The collector lets go of a mined-out node without a StopMine: its bar must not stay behind.
        ShowIndicator(false);
    }
}

float CollectableResource::DrawRespawnDelay()
{
    // The upper bound lies one second above the authored maximum: 120 and 600 give a draw between
    // 120 and 601 seconds.
    return GetRandom().Range(m_MinSecondsToRespawn, m_MaxSecondsToRespawn + 1.0f);
}

void CollectableResource::Initialize()
{
    ShowIndicator(false);
    if (m_Model)
    {
        const float angle = GetRandom().Range(0.0f, 360.0f);
        m_Model->SetRotation(glm::angleAxis(angle * Math::DEG2RAD, Math::UP));
    }
    UpdateModel();
}

void CollectableResource::UpdateModel()
{
    if (!m_MeshFilter)
        return;
    // A copy of the name, taken before SetMesh replaces the mesh, so the comparison below can tell
    // a change of stage from a hit within the same stage.
    const std::string previous = m_MeshFilter->GetMesh().Name();
    // Searched from the back, so m_Models must be listed by rising threshold. With thresholds 0, 4
    // and 8 and a stock of 5, the 8 is passed over and the 4 is chosen. If no threshold fits, the
    // current mesh stays.
    for (auto it = m_Models.rbegin(); it != m_Models.rend(); ++it)
    {
        if (static_cast<float>(it->Amount()) > m_CurrentAmount)
            continue;
        m_MeshFilter->SetMesh(it->GetMesh());
        if (it->GetMesh().Name() != previous)
        {
            if (m_Animator)
                m_Animator->SetTrigger(SHAKE_TRIGGER);
            OnStateChanged.Raise(this);
        }
        return;
    }
}

float CollectableResource::TryToCollectResource(float rate)
{
    // A hit cannot take more than is left: a rate of 5 on a stock of 3 takes 3 and empties the
    // node. SetAmount then raises OnDepleted, so on the last hit subscribers hear that before
    // OnHit.
    const float taken = std::min(rate, m_CurrentAmount);
    SetAmount(m_CurrentAmount - taken);
    UpdateModel();
    const glm::vec3 position = Node().Position();
    if (m_CollectionParticles)
        PoolManager::SpawnObject(GetScene(), *m_CollectionParticles, position,
                                 glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (ResourceMiningUI* label = m_ResourceMiningUIPool ? m_ResourceMiningUIPool->Get() : nullptr)
        label->Show(m_Icon, taken, position + Math::UP * 2.5f);
    GetEngine().Haptics().Pop();
    AnalyticsHelper::Collected(GetEngine(), std::string(ToString(m_Type)));
    OnHit.Raise(this, taken);
    return taken;
}

void CollectableResource::ShowIndicator(bool shown)
{
    // Recorded even when the node has no canvas or fill image, so IsMiningIndicatorShown does not
    // depend on them.
    m_IndicatorShown = shown;
    if (m_Canvas)
        m_Canvas->SetActive(shown);
    if (m_Fill)
        m_Fill->SetEnabled(shown);
}

void CollectableResource::Mine(float percent)
{
    ShowIndicator(true);
    m_FillAmount = percent;
    if (m_Fill)
        m_Fill->SetFillAmount(percent);
}

void CollectableResource::StopMine()
{
    ShowIndicator(false);
}

void CollectableResource::Respawn()
{
    if (m_VisualsObject)
        m_VisualsObject->SetActive(true);
    Initialize();
    // The old countdown has run out. Without a fresh draw here, the next Update after the node is
    // emptied again would respawn it at once.
    m_CurrentTimeToRespawn = DrawRespawnDelay();
    Store().SetFloat(m_RespawnKey, m_CurrentTimeToRespawn);
    SetAmount(m_Amount);
    SetTriggerVolumeEnabled(true);
}
