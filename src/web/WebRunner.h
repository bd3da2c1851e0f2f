#pragma once
// The game in a browser page, the web host beside the desktop's window runner: a WebGL 2 context on the
// page's canvas (CSS size × device pixel ratio, the 9:16 view letterboxed as in the window), mouse and
// first touch as the pointer, keys, real frame time on the browser's animation frame (the engine's fixed
// 50 Hz physics step as everywhere), pause and resume when the tab is hidden and shown, sound and
// vibration through the browser, and the save on IndexedDB (see web/pre.js): copied there after every
// save the game makes, and when the page is hidden or left.

#include "app/Options.h"
#include "render/Letterbox.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DeferredAudioService;
class GameSession;
class GlRenderer;

class WebRunner
{
  public:
    // Throws what GameSession throws (bad scene data, no save folder) and std::runtime_error without
    // WebGL 2.
    explicit WebRunner(const GameOptions& options);
    ~WebRunner();

    // One animation frame: input already queued by the event callbacks, then the game, then the draw.
    void Frame();
    // The tab was hidden (true) or shown again (false): the same as minimising the desktop window.
    void SetHidden(bool hidden);
    // The page is being left (closed, reloaded, navigated away): everything pending is saved now.
    void Leave();
    // What the page's tests read: frames, timings, the astronaut, the nodes and every saved value, as JSON.
    std::string State() const;

    bool Pointer(int kind, double clientX, double clientY, std::optional<long> touch);
    bool Key(const char* key, bool down);

  private:
    glm::vec2 ToScreen(double clientX, double clientY) const;
    void Resize();
    void AttachSound();

    std::unique_ptr<GameSession> m_Session;
    std::unique_ptr<GlRenderer> m_Renderer;
    DeferredAudioService* m_Audio = nullptr; // owned by the session's engine
    int m_Width = 0, m_Height = 0;           // the canvas's drawable pixels
    double m_CssWidth = 1.0, m_CssHeight = 1.0;
    PixelRect m_View;
    bool m_MouseDown = false;
    std::optional<long> m_Touch; // the first touch is the pointer
    bool m_Hidden = false;
    double m_LastMs = 0.0;
    uint64_t m_Frames = 0;
    double m_FirstFrameMs = 0.0;
    std::vector<double> m_FrameCpuMs; // the last frames' own time, game and draw
    std::vector<double> m_GameCpuMs;  // and of the game alone
};
