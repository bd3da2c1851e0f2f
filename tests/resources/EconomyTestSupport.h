#pragma once
// Shared by the economy tests: an engine with the game's types, data assets authored inline, and a
// small installer binding what the economy's components ask the container for.

#include "game/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "player/Player.h"
#include "presentation/DeathPopup.h"
#include "resources/ResourceMiningUI.h"
#include "resources/ResourceMiningUIPool.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// Binds the player, the death popup, the label pool and the label factory when the scene names them.
class EconomyTestInstaller : public SceneInstaller
{
  public:
    static void Describe(Fields<EconomyTestInstaller>& f)
    {
        f.Field("m_Player", &EconomyTestInstaller::m_Player)
            .Field("m_DeathPopup", &EconomyTestInstaller::m_DeathPopup)
            .Field("m_ResourceMiningUI", &EconomyTestInstaller::m_ResourceMiningUI)
            .Field("m_Pool", &EconomyTestInstaller::m_Pool);
    }

    void InstallBindings() override
    {
        DiContainer& c = Container();
        if (m_Player)
            Player::BindInto(c, m_Player);
        if (m_DeathPopup)
            c.BindInstance<DeathPopup>(m_DeathPopup);
        if (m_Pool)
            c.BindInstance<ResourceMiningUIPool>(m_Pool);
        Scene& scene = GetScene();
        ResourceMiningUI* prefab = m_ResourceMiningUI;
        c.BindFactory<ResourceMiningUI>(
            [&scene, prefab]() -> ResourceMiningUI* {
                return prefab ? scene.Instantiate(prefab->Object()).GetComponent<ResourceMiningUI>()
                              : nullptr;
            });
    }

  private:
    Player* m_Player = nullptr;
    DeathPopup* m_DeathPopup = nullptr;
    ResourceMiningUI* m_ResourceMiningUI = nullptr;
    ResourceMiningUIPool* m_Pool = nullptr;
};

inline void RegisterEconomyTestTypes()
{
    RegisterGameTypes();
    RegisterType<EconomyTestInstaller>("EconomyTestInstaller");
}

// Makes a data asset of type T from authored fields, as an asset file would.
template <class T>
T& AddAsset(Engine& engine, const std::string& name, const nlohmann::json& fields = nlohmann::json::object())
{
    auto asset = std::make_unique<T>();
    asset->SetName(name);
    LoadContext ctx;
    ctx.File = name + ".json";
    ctx.FindAsset = [&engine](const std::string& n) { return engine.Assets().Find(n); };
    const TypeInfo& type = *TypeRegistry::Global().Find(typeid(T));
    LoadDescribedObject(type, type.FromAsset(asset.get()), fields, ctx, "");
    T& ref = *asset;
    engine.Assets().Add(std::move(asset));
    ref.OnLoaded();
    return ref;
}

inline std::unique_ptr<Engine> MakeEngine(std::unique_ptr<PreferenceStore> store = nullptr, uint32_t seed = 7)
{
    RegisterEconomyTestTypes();
    EngineServices services;
    services.Store = store ? std::move(store) : PreferenceStore::InMemory();
    return std::make_unique<Engine>(std::move(services), seed);
}

constexpr float FRAME = 1.0f / 60.0f;

inline void RunFrames(Engine& engine, int frames, float dt = FRAME)
{
    for (int i = 0; i < frames; ++i)
        engine.Frame(dt);
}

// Scene::Find sees active objects only; tests also look at hidden ones. Template objects are skipped.
inline SceneObject* FindAny(const Scene& scene, std::string_view name)
{
    for (const auto& o : scene.Objects())
    {
        if (o->IsDestroyed() || o->Name() != name)
            continue;
        bool inTemplate = false;
        for (const SceneNode* n = &o->Node(); n; n = n->Parent())
            inTemplate |= n->Object().IsTemplate();
        if (!inTemplate)
            return o.get();
    }
    return nullptr;
}
