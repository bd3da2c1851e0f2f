/*
 * Publishes the objects assigned in the scene to the container, where injected fields find them by
 * type, or by type and id. Describe ties the scene's field names to the handles, and
 * InstallBindings then reads those handles, so they must be filled before it runs. Shared objects
 * are bound as instances; the two templates are bound as factories built by CopyOf, which make a
 * new copy at each call.
 */
#include "game/GameInstaller.h"

#include "control/CameraShake.h"
#include "control/CameraZoom.h"
#include "platform/data/Fields.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "player/DropableResource.h"
#include "player/ObjectPositionSaver.h"
#include "player/Player.h"
#include "presentation/DeathPopup.h"
#include "presentation/ShuttlePopup.h"
#include "resources/ResourceMiningUI.h"
#include "resources/ResourceMiningUIPool.h"
#include "ship/Spaceship.h"

void GameInstaller::Describe(Fields<GameInstaller>& f)
{
    f.Field("m_Player", &GameInstaller::m_Player)
        .Field("m_MainCanvas", &GameInstaller::m_MainCanvas)
        .Field("m_Wallet", &GameInstaller::m_Wallet)
        .Field("m_ComboLabel", &GameInstaller::m_ComboLabel)
        .Field("m_UICamera", &GameInstaller::m_UICamera)
        .Field("m_CameraShake", &GameInstaller::m_CameraShake)
        .Field("m_CameraZoom", &GameInstaller::m_CameraZoom)
        .Field("m_ResourceMiningUI", &GameInstaller::m_ResourceMiningUI)
        .Field("m_ResourceMinigUIPool", &GameInstaller::m_ResourceMinigUIPool)
        .Field("m_DeathPopup", &GameInstaller::m_DeathPopup)
        .Field("m_ShuttlePopup", &GameInstaller::m_ShuttlePopup)
        .Field("m_DropableResource", &GameInstaller::m_DropableResource)
        .Field("m_ObjectPositionSaver", &GameInstaller::m_ObjectPositionSaver)
        .Field("m_Spaceship", &GameInstaller::m_Spaceship);
}

// Copies a template's object, fills the copy's injected fields and hands back its component T. The
// template is held by handle: a factory kept past its scene makes nothing rather than reading freed memory.
template <class T> static std::function<T*()> CopyOf(Scene& scene, T* prefab)
{
    // The scene is captured by reference and the template by handle. That is why the handle is
    // tested before the scene is touched: once the template is gone, the reference may be dead as
    // well.
    return [&scene, prefab = Handle<T>(prefab)]() -> T*
    {
        T* source = prefab.Get();
        if (!source)
            return nullptr;
        // The whole object is copied, not just the component, and the caller gets the copy's own
        // T. The word "template" is required because the expression depends on T.
        return scene.Instantiate(source->Object()).template GetComponent<T>();
    };
}

void GameInstaller::InstallBindings()
{
    DiContainer& c = Container();
    Player::BindInto(c, m_Player.Get());
    c.BindInstance<Canvas>(m_MainCanvas);
    // Two bindings share the type RectTransform, so the id is what tells them apart. The ids must
    // match the ones used where they are injected.
    c.BindInstanceWithId<RectTransform>("Wallet", m_Wallet);
    c.BindInstanceWithId<RectTransform>("Combo", m_ComboLabel);
    // The main camera is looked up in the scene rather than assigned through a field; its id
    // separates it from the interface camera, which has the same type.
    c.BindInstanceWithId<Camera>("main", Camera::Main(GetScene()));
    c.BindInstanceWithId<Camera>("ui", m_UICamera);
    c.BindInstance<CameraShake>(m_CameraShake);
    c.BindInstance<CameraZoom>(m_CameraZoom);
    // Bound without a test for an assigned template, unlike the DropableResource factory below.
    c.BindFactory<ResourceMiningUI>(CopyOf(GetScene(), m_ResourceMiningUI.Get()));
    c.BindInstance<ResourceMiningUIPool>(m_ResourceMinigUIPool);
    c.BindInstance<DeathPopup>(m_DeathPopup);
    c.BindInstance<ShuttlePopup>(m_ShuttlePopup);
    c.BindInstance<ObjectPositionSaver>(m_ObjectPositionSaver);
    c.BindInstance<Spaceship>(m_Spaceship);
    // Not one of the shared services, but without it a pickup pool in the scene could never be filled.
    if (m_DropableResource)
        c.BindFactory<DropableResource>(CopyOf(GetScene(), m_DropableResource.Get()));
}
