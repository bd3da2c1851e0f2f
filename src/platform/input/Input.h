#pragma once
// The primary pointer (the first touch, or the left mouse button) and the keys, as seen this frame.
// Feeders (the SDL app, input scripts, tests) queue what happened; the engine applies the queue at the
// start of each frame, so every handler of one frame sees the same state.

#include <glm/vec2.hpp>

#include <set>
#include <vector>

enum class Key
{
    Left,
    Right,
    Up,
    Down,
    Space,
    Escape,
    F1
};

class Input
{
  public:
    bool PointerDown() const { return m_Down; } // went down this frame
    bool PointerHeld() const { return m_Held; } // is down (including the frame of the press)
    bool PointerUp() const { return m_Up; }     // went up this frame
    // Screen position in pixels, origin at the bottom-left of the window.
    glm::vec2 PointerPosition() const { return m_Position; }

    bool KeyHeld(Key key) const { return m_Keys.count(key) > 0; }
    bool KeyDown(Key key) const { return m_KeysDown.count(key) > 0; } // went down this frame
    bool KeyUp(Key key) const { return m_KeysUp.count(key) > 0; }     // went up this frame

    void QueuePress(glm::vec2 position) { m_Queue.push_back({EventKind::Press, position, Key::Left}); }
    void QueueMove(glm::vec2 position) { m_Queue.push_back({EventKind::Move, position, Key::Left}); }
    void QueueRelease(glm::vec2 position) { m_Queue.push_back({EventKind::Release, position, Key::Left}); }
    void QueueKey(Key key, bool down)
    {
        m_Queue.push_back({down ? EventKind::KeyDown : EventKind::KeyUp, {}, key});
    }

    // Start of a frame: forget last frame's edges, then apply what was queued since.
    void BeginFrame();

    enum class EventKind
    {
        Press,
        Move,
        Release,
        KeyDown,
        KeyUp
    };
    struct QueuedEvent
    {
        EventKind Kind;
        glm::vec2 Position;
        Key KeyCode;
    };
    // What was queued since the last frame began, oldest first: the next frame applies exactly this.
    const std::vector<QueuedEvent>& Queued() const { return m_Queue; }

  private:
    std::vector<QueuedEvent> m_Queue;
    glm::vec2 m_Position{0.0f};
    bool m_Down = false;
    bool m_Held = false;
    bool m_Up = false;
    std::set<Key> m_Keys;
    std::set<Key> m_KeysDown;
    std::set<Key> m_KeysUp;
};
