#pragma once
// Draws a scene with OpenGL ES 3.0 (or desktop GL 3.3 core): the render data of src/platform (meshes,
// lines, particles, sprites, labels, the canvas) through the main camera, letterboxed into the window,
// with a stats overlay on demand. It knows render data, not game classes. Needs a current GL context.

#include "render/Letterbox.h"

#include <cstdint>
#include <memory>
#include <vector>

class Scene;
class TextureAtlas;

struct RenderStats
{
    float FrameMilliseconds = 0.0f; // as told by the caller
    int DrawCalls = 0;
    int Triangles = 0;
};

class GlRenderer
{
  public:
    // `gles`: the context speaks GLSL ES 3.00 (else desktop GLSL 3.30). `atlas` may be prepared ahead
    // (it needs no GL, so the app builds it while the window opens); null builds it here. Throws
    // std::runtime_error with a clear line when the context cannot run the renderer's shaders.
    GlRenderer(bool gles, std::unique_ptr<TextureAtlas> atlas);
    explicit GlRenderer(bool gles);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // One frame of `scene` into `view` (the letterboxed game area) of a window of this drawable size.
    void Render(const Scene& scene, const PixelRect& view, int windowWidth, int windowHeight);

    void SetFrameTime(float milliseconds) { m_FrameMilliseconds = milliseconds; }
    void ToggleStats() { m_ShowStats = !m_ShowStats; }
    bool StatsShown() const { return m_ShowStats; }
    const RenderStats& Stats() const; // of the last frame drawn

    // The window's pixels as last drawn (read before the buffers are swapped), RGBA rows from the top.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    float m_FrameMilliseconds = 0.0f;
    bool m_ShowStats = false;
};
