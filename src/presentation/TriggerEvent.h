#pragma once
// Turns a trigger volume into scene-wired calls: TriggerEnter and TriggerExit run when a body enters or
// leaves it, for bodies whose object carries m_Tag (every body when m_Tag is empty). Stash areas, ship
// interiors and the like are wired to their volumes through it.

#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

#include <string>

template <class T> class Fields;

class TriggerEvent : public Component
{
  public:
    static void Describe(Fields<TriggerEvent>& f);

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    SceneEvent TriggerEnter;
    SceneEvent TriggerExit;

  private:
    bool Matches(const Collider& other) const;

    std::string m_Tag;
};
