#pragma once
// A list of calls wired in scene data (object, component, method, optional argument), plus callbacks
// added in code. Invoke runs the wired calls in their authored order, then the added ones.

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
        SceneObject* TargetObject = nullptr;
        Component* TargetComponent = nullptr; // null: a method of the object itself (SetActive)
        const MethodInfo* Method = nullptr;
        std::shared_ptr<const nlohmann::json> Argument;
    };

    void Invoke() const;
    Connection AddListener(std::function<void()> listener) { return m_Listeners.Subscribe(std::move(listener)); }
    void RemoveListener(Connection connection) { m_Listeners.Unsubscribe(connection); }

    std::vector<Call>& Calls() { return m_Calls; }
    const std::vector<Call>& Calls() const { return m_Calls; }

private:
    std::vector<Call> m_Calls;
    Event<> m_Listeners;
};
