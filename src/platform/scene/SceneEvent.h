#pragma once
// A list of calls wired in scene data (object, component, method, optional argument), plus callbacks
// added in code. Invoke runs the wired calls in their authored order, then the added ones. A call whose
// target was destroyed is skipped; a listener added with an owner ends when that owner is destroyed.

#include "platform/core/Event.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

class Component;
class SceneObject;
struct MethodInfo;

class SceneEvent
{
  public:
    struct Call
    {
        Handle<SceneObject> TargetObject;
        Handle<Component> TargetComponent;
        const MethodInfo* Method = nullptr; // null: the object's own SetActive

        std::shared_ptr<const nlohmann::json> Argument;
    };

    void Invoke() const;
    Connection AddListener(std::function<void()> listener)
    {
        return m_Listeners.Subscribe(std::move(listener));
    }
    Connection AddListener(LifeRef owner, std::function<void()> listener)
    {
        return m_Listeners.Subscribe(owner, std::move(listener));
    }
    void RemoveListener(Connection connection) { m_Listeners.Unsubscribe(connection); }

    std::vector<Call>& Calls() { return m_Calls; }
    const std::vector<Call>& Calls() const { return m_Calls; }

  private:
    std::vector<Call> m_Calls;
    Event<> m_Listeners;
};
