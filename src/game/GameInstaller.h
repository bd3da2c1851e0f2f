#pragma once
// Binds the scene's shared services into the container, once, before any injected field is filled.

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
    Player* m_Player = nullptr;
    Canvas* m_MainCanvas = nullptr;
    RectTransform* m_Wallet = nullptr;
    RectTransform* m_ComboLabel = nullptr;
    Camera* m_UICamera = nullptr;
    CameraShake* m_CameraShake = nullptr;
    CameraZoom* m_CameraZoom = nullptr;
    ResourceMiningUI* m_ResourceMiningUI = nullptr; // a template
    ResourceMiningUIPool* m_ResourceMinigUIPool = nullptr;
    DeathPopup* m_DeathPopup = nullptr;
    ShuttlePopup* m_ShuttlePopup = nullptr;
    DropableResource* m_DropableResource = nullptr; // a template
    ObjectPositionSaver* m_ObjectPositionSaver = nullptr;
    Spaceship* m_Spaceship = nullptr;
};
