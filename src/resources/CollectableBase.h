#pragma once
// The common base of everything the astronaut collects (mineable nodes, pickups dropped at death): its
// identity in the saved state, its kind, the visuals hidden when it is used up and the icon it shows.

#include "foundation/ResourceType.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

template <class T> class Fields;

class CollectableBase : public Component
{
  public:
    static constexpr const char* RESOURCE_KEY = "RESOURCE_{0}_KEY";

    // Derived types take these fields with Base<CollectableBase>().
    static void Describe(Fields<CollectableBase>& f);

    int ID() const { return m_ID; }
    ResourceType Type() const { return m_Type; }
    const Sprite& Icon() const { return m_Icon; }

    // Taken whole by the mining component whose object sits at `collector` (a pickup): true when it
    // was. A mineable node gives its yield hit by hit instead, so by default nothing is taken.
    virtual bool Collect(SceneNode* collector);

    Event<CollectableBase*> OnBaseDepleted;

  protected:
    // Raises OnBaseDepleted, hides the visuals and switches the object's trigger volume off.
    void Deplete();
    // The object's own trigger volume on or off (nothing happens without one).
    void SetTriggerVolumeEnabled(bool enabled);

    // Authored.
    int m_ID = 0;
    ResourceType m_Type = ResourceType::IRON;
    Handle<SceneObject> m_VisualsObject;
    Handle<SceneNode> m_Model;
    Sprite m_Icon;
};
