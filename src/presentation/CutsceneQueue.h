#pragma once
// One camera, one cutscene at a time: the scene's cutscenes play through this queue (a per-scene
// service, Scene::Service<CutsceneQueue>()). A cutscene asked to play while another one of the scene
// plays waits its turn and starts when that one has finished — so that, say, the ship's level-up and a
// room's repair unlocked by the same payment play one after the other instead of fighting over the
// camera. Each starts from wherever the camera is when its turn comes.

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <deque>
#include <functional>

class Component;

class CutsceneQueue
{
  public:
    // Starts the cutscene's routine on its component and returns the routine's handle.
    using Begin = std::function<RoutineHandle()>;

    // Begins at once when no cutscene plays; otherwise after everything queued before it.
    void Play(Component& cutscene, Begin begin);
    // The cutscene has finished (or was stopped half-way): the next waiting one begins.
    void Finished(const Component& cutscene);

    bool IsPlaying() const;
    // The component of the cutscene playing now, or null.
    Component* Playing() const;
    size_t WaitingCount() const { return m_Waiting.size(); }
    // How many cutscenes have been asked to play so far: a caller compares two readings to learn
    // whether something it did started one.
    uint64_t PlayCount() const { return m_NextSerial; }

  private:
    struct Entry
    {
        Handle<Component> Cutscene;
        Begin Start;
        RoutineHandle Routine;
        uint64_t Serial = 0;
    };
    void BeginNext();

    Entry m_Current;
    bool m_Starting = false; // inside the first step of m_Current
    std::deque<Entry> m_Waiting;
    uint64_t m_NextSerial = 0;
};
