/*
 * Connects a component to what serves it: the slot pool for its memory, the scene for enabling and
 * routines, and the engine for clock, input, random numbers and preferences. Scene and engine are
 * reached through m_Node, so those calls need a component that already has its node.
 */
#include "platform/scene/Component.h"

#include "platform/core/Engine.h"
#include "platform/data/TypeInfo.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SlotPool.h"

Component::~Component()
{
    // Null when the component never got a handle table. After Scene::MarkDestroyed this removes
    // the same id a second time.
    if (m_Handles)
        m_Handles->Remove(m_Id);
}

void* Component::operator new(std::size_t size)
{
    return SlotPool::Allocate(SlotPool::Components(), size);
}

// Over-aligned types are rare: the plain heap keeps their alignment.
void* Component::operator new(std::size_t size, std::align_val_t alignment)
{
    return ::operator new(size, alignment);
}

// The destructor is virtual, so `size` is that of the most derived type, matching what Allocate
// was given.
void Component::operator delete(void* memory, std::size_t size) noexcept
{
    SlotPool::Free(SlotPool::Components(), memory, size);
}

void Component::operator delete(void* memory, std::size_t, std::align_val_t alignment) noexcept
{
    ::operator delete(memory, alignment);
}

Scene& Component::GetScene() const
{
    return Object().GetScene();
}
Engine& Component::GetEngine() const
{
    return GetScene().GetEngine();
}
const std::string& Component::TypeName() const
{
    return m_Type->Name;
}

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    // Written before the call, because the scene reads the flag to choose between waking and
    // disabling.
    m_Enabled = enabled;
    GetScene().OnComponentEnabledChanged(*this);
}

// The scene sets this before OnEnable and clears it before OnDisable, so inside OnDisable it
// already reads false.
bool Component::IsActiveAndEnabled() const
{
    return m_EnabledOnActive;
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    return GetScene().Routines().Start(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle)
{
    GetScene().Routines().Stop(handle);
}
void Component::StopAllRoutines()
{
    GetScene().Routines().StopAll(this);
}
bool Component::IsRoutineRunning(RoutineHandle handle) const
{
    return GetScene().Routines().IsRunning(handle);
}

double Component::GameTime() const
{
    return GetEngine().Clock().Time();
}
const Input& Component::GetInput() const
{
    return GetEngine().GetInput();
}
Random& Component::GetRandom() const
{
    return GetEngine().GetRandom();
}
PreferenceStore& Component::Store() const
{
    return GetEngine().Store();
}
