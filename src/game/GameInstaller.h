/*
 * Declares the scene references that InstallBindings hands to the container. Each is a handle
 * filled from the scene file through Describe, so a new shared object needs a field here, an entry
 * in Describe and a binding.
 */
#pragma once
// Binds the scene's shared services into the container, once, before any injected field is filled.

#include "platform/core/Handle.h"
#include "platform/data/SceneInstaller.h"

template <class T> class Fields;
class Camera;
class CameraShake;
class CameraZoom;
class Canvas;
class DeathPopup;
class DropableResource;
class ObjectPositionSaver;
class Player;
class RectTransform;
class ResourceMiningUI;
class ResourceMiningUIPool;
class ShuttlePopup;
class Spaceship;

class GameInstaller : public SceneInstaller
{
  public:
    static void Describe(Fields<GameInstaller>& f);
    void InstallBindings() override;

  private:
    Handle<Player> m_Player;
    Handle<Canvas> m_MainCanvas;
    Handle<RectTransform> m_Wallet;
    Handle<RectTransform> m_ComboLabel;
    // Bound under the id "ui"; the main camera has no field because InstallBindings looks it up.
    Handle<Camera> m_UICamera;
    Handle<CameraShake> m_CameraShake;
    Handle<CameraZoom> m_CameraZoom;
    Handle<ResourceMiningUI> m_ResourceMiningUI; // a template
    Handle<ResourceMiningUIPool> m_ResourceMinigUIPool;
    Handle<DeathPopup> m_DeathPopup;
    Handle<ShuttlePopup> m_ShuttlePopup;
    // Optional: without it no factory for this type is bound.
    Handle<DropableResource> m_DropableResource; // a template
    Handle<ObjectPositionSaver> m_ObjectPositionSaver;
    Handle<Spaceship> m_Spaceship;
};
