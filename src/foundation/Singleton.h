#pragma once
// A component of which one instance is reached through Instance(). The instance placed in the scene
// becomes the instance on first access; without one, a new object named after T is made for it. A second
// T created while one is set removes its own object at once.

#include "platform/core/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/data/TypeInfo.h"

template <class T> class Singleton : public Component
{
public:
    static T* Instance()
    {
        CreateInstance();
        return m_Instance;
    }

    static void CreateInstance()
    {
        if (m_Instance)
            return;
        Scene& scene = Engine::Current().GetScene();
        m_Instance = scene.FindFirstActive<T>();
        if (!m_Instance)
        {
            SceneObject& holder = scene.CreateObject(TypeOf<T>().Name);
            T& made = holder.AddComponent<T>(); // its creation handler runs here, before m_Instance is set
            m_Instance = &made;
        }
        // Through the base, so that a T overriding Initialize as protected is reached too.
        Singleton<T>* instance = m_Instance;
        if (!instance->initialized)
        {
            instance->Initialize();
            instance->initialized = true;
        }
    }

    // The creation handler.
    void Awake() override
    {
        Object().KeepAcrossLoads();
        if (m_Instance)
            GetScene().DestroyImmediate(Object());
    }

    // Forgets a destroyed instance, so Instance() never hands out a dead component.
    void OnDestroy() override
    {
        if (m_Instance == this)
            m_Instance = nullptr;
    }

protected:
    virtual void Initialize() {}
    bool initialized = false;

private:
    static inline T* m_Instance = nullptr;
};
