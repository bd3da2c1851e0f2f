#pragma once
// A resource node: a stock of one kind mined one hit at a time, whose model shrinks in stages, which
// disappears when empty and, if respawnable, comes back full after a random delay. Stock and countdown
// are saved, so the world keeps its mined state across restarts.

#include "platform/core/Handle.h"
#include "platform/render/Mesh.h"
#include "resources/CollectableBase.h"

#include <string>
#include <vector>

template <class T> class Fields;
class Animator;
class Image;
class MeshRenderer;
class ResourceMiningUIPool;

class CollectableResource : public CollectableBase
{
  public:
    // One model stage: shown while the stock is at least the threshold.
    class ModelAmount
    {
      public:
        ModelAmount() = default;
        ModelAmount(int amount, Mesh mesh) : m_Amount(amount), m_Mesh(std::move(mesh)) {}
        static void Describe(Fields<ModelAmount>& f);
        int Amount() const { return m_Amount; }
        const ::Mesh& GetMesh() const { return m_Mesh; }

      private:
        int m_Amount = 0;
        ::Mesh m_Mesh;
    };

    static constexpr const char* RESPAWN_KEY = "_RESPAWN";
    static constexpr const char* SHAKE_TRIGGER = "Shake";

    static void Describe(Fields<CollectableResource>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    float Amount() const { return m_CurrentAmount; }
    float FullAmount() const { return m_Amount; }
    float MiningResistance() const { return m_MiningResistance; }
    bool IsDepleted() const { return m_CurrentAmount <= 0.0f; }
    bool IsRespawnable() const { return m_Respawnable; }
    float CurrentTimeToRespawn() const { return m_CurrentTimeToRespawn; }
    // The mining indicator: whether it shows and its progress (0..1).
    bool IsMiningIndicatorShown() const { return m_IndicatorShown; }
    float MiningProgress() const { return m_FillAmount; }

    // One mining hit of up to `rate` units; returns what was taken.
    float TryToCollectResource(float rate);
    void Mine(float percent);
    void StopMine();

    Event<CollectableResource*> OnStateChanged;
    Event<CollectableResource*> OnDepleted;
    // Raised last in every hit, with the amount taken: what the node's feedback (flash, ore flights)
    // plays on. Nothing of the hit itself depends on it.
    Event<CollectableResource*, float> OnHit;

  protected:
    void Respawn();

  private:
    void SetAmount(float value);
    void Initialize();
    void UpdateModel();
    float DrawRespawnDelay();
    void ShowIndicator(bool shown);

    float m_Amount = 10.0f;
    float m_CurrentAmount = 0.0f;
    float m_MiningResistance = 10.0f;
    bool m_Respawnable = false;
    float m_MinSecondsToRespawn = 120.0f;
    float m_MaxSecondsToRespawn = 600.0f;
    float m_CurrentTimeToRespawn = 0.0f;
    Handle<MeshRenderer> m_MeshFilter;
    std::vector<ModelAmount> m_Models;
    Handle<Animator> m_Animator;
    Handle<SceneObject> m_CollectionParticles; // a template, spawned from the pool
    Handle<SceneObject> m_Canvas;
    Handle<Image> m_Fill;
    Handle<ResourceMiningUIPool> m_ResourceMiningUIPool;

    bool m_IndicatorShown = false;
    float m_FillAmount = 0.0f;
    std::string m_StockKey;   // built at start: the stock is written at every hit
    std::string m_RespawnKey; // and the countdown at every frame while empty
};

using ModelAmount = CollectableResource::ModelAmount;
