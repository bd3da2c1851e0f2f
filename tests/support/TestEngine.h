#pragma once
// A headless engine with in-memory services and a scene built from JSON text, for tests of the engine
// layer and the game's logic.

#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class TestEngine
{
  public:
    static constexpr float FRAME = 1.0f / 60.0f;

    explicit TestEngine(EngineServices services = {}, uint32_t seed = 1)
        : m_Engine(std::make_unique<Engine>(std::move(services), seed))
    {
    }

    Engine& Get() { return *m_Engine; }
    Scene& GetScene() { return m_Engine->GetScene(); }

    // Loads a scene from JSON text (the file name in errors is "test.json").
    void Load(const std::string& json) { m_Engine->LoadScene(nlohmann::json::parse(json), "test.json"); }
    void Frames(int count, float deltaTime = FRAME)
    {
        for (int i = 0; i < count; ++i)
            m_Engine->Frame(deltaTime);
    }
    SceneObject& Object(const std::string& name)
    {
        // Inactive objects too, unlike Scene::Find.
        for (const auto& o : GetScene().Objects())
            if (o->Name() == name && !o->IsTemplate() && !o->IsDestroyed())
                return *o;
        throw std::runtime_error("no object named " + name);
    }
    template <class T> T& Component(const std::string& objectName)
    {
        T* c = Object(objectName).GetComponent<T>();
        if (!c)
            throw std::runtime_error("no such component on " + objectName);
        return *c;
    }

  private:
    std::unique_ptr<Engine> m_Engine;
};
