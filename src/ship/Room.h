#pragma once
// The visible side of a room's repair: its floor strip and name plate are coloured locked, unlocking
// (while its stash area drips), unlocked, or occupied (unlocked with the player inside). When the stash
// area unlocks the room plays its cutscene and fixes its items; a room repaired in an earlier run starts
// repaired, through m_OnAlreadyUnlocked and its items, without the cutscene.

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

#include <glm/glm.hpp>

#include <vector>

template <class T> class Fields;
class CutsceneBase;
class Material;
class Renderer;
class RoomItem;
class StashArea;
class TextLabel;

class Room : public Component
{
  public:
    static constexpr int STRIP_MATERIAL_SLOT = 1;

    static void Describe(Fields<Room>& f);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    bool IsPlayerInside() const { return m_IsPlayerInside; }
    StashArea* GetStashArea() const;
    TextLabel* Label() const;

  private:
    void ChangeColor(const glm::vec4& color);
    void StartedSpendingResources();
    void FinishedSpendingResources();
    void Unlocked();
    void FixItems();
    bool IsStashAreaUnlocked() const;

    SceneEvent m_OnAlreadyUnlocked;
    Handle<StashArea> m_StashArea;
    Handle<TextLabel> m_Label;
    Handle<Renderer> m_Strip;
    Material* m_StripMaterial = nullptr; // m_Strip's own instance: read only while m_Strip lives
    glm::vec4 m_LockedColor{0.8f, 0.2f, 0.2f, 1.0f};
    glm::vec4 m_UnlockingColor{1.0f, 0.7f, 0.2f, 1.0f};
    glm::vec4 m_UnlockedColor{0.3f, 0.8f, 0.4f, 1.0f};
    glm::vec4 m_PlayerInsideColor{0.4f, 0.8f, 1.0f, 1.0f};
    Handle<CutsceneBase> m_Cutscene;
    std::vector<Handle<RoomItem>> m_ItemsToFix;
    bool m_IsPlayerInside = false;
    Connection m_UnlockListener;
};
