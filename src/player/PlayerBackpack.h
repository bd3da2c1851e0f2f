#pragma once
// The backpack model on the astronaut's back. The one shown follows the oxygen upgrade: level n shows
// m_Backpacks[n - 1] (the last model once the levels outnumber the models), so a bigger tank shows.
// Without a track the first model is shown.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <vector>

template <class T> class Fields;
class UpgradeData;

class PlayerBackpack : public Component
{
  public:
    static void Describe(Fields<PlayerBackpack>& f);

    void Start() override;
    void OnDestroy() override;
    SceneObject* Current() const;

  private:
    // Discards the backpack held, then attaches the chosen one at the node's origin.
    void AttachCurrent();
    SceneObject* Choose() const;

    std::vector<Handle<SceneObject>> m_Backpacks;
    UpgradeData* m_UpgradeData = nullptr;
    Handle<SceneObject> Backpack;
    bool m_Subscribed = false;
};
