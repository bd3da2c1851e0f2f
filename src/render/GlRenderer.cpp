/*
 * Draws a frame with OpenGL: sky, then the world through the main camera, then the vignette, then
 * the canvas with any camera views set into it. The scene is first gathered into the lists of a
 * FrameData, which the draw methods upload to stream buffers and draw. They share GL state and
 * keep to a convention: the atlas stays bound to texture unit 0 for the whole frame, and most
 * passes end in the opaque blend state so that depth writes are on again. Meshes are built and
 * uploaded the first time a name is asked for. All of it needs the GL context to be current.
 */
#include "render/GlRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "render/Batching.h"
#include "render/FrameData.h"
#include "render/GlPlatform.h"
#include "render/GlShaders.h"
#include "render/MeshData.h"
#include "render/TextureAtlas.h"
#include "render/UiLayout.h"
#include "render/WorldLayout.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace
{
// Plain GL names without a destructor, because the struct is copied into the Meshes list; a
// destructor here would delete the buffers along with the temporary. ~Impl deletes them instead.
struct GpuMesh
{
    GLuint Vao = 0, Vbo = 0, Ibo = 0;
    std::vector<Submesh> Parts;
};

// A growable stream buffer: orphaned and refilled every frame.
struct StreamBuffer
{
    GLuint Id = 0;
    // Bytes allocated for the store, not bytes in use. It never shrinks.
    size_t Capacity = 0;

    void Upload(GLenum target, const void* data, size_t bytes)
    {
        glBindBuffer(target, Id);
        // The store is only reallocated when it must grow: orphaning it every frame made Mesa keep
        // every old store alive on the offscreen driver.
        if (bytes > Capacity)
        {
            // At least doubles, so a slowly growing list reallocates rarely: with 1000 bytes held,
            // a need of 1200 allocates 2000 and a need of 5000 allocates 5000. The buffer keeps
            // its GL name, so vertex arrays that point at it stay valid.
            Capacity = std::max(bytes, Capacity * 2);
            glBufferData(target, static_cast<GLsizeiptr>(Capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes > 0)
            glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

// Sets blending and depth writes together. Blended draws can still be hidden by nearer opaque
// ones, but write no depth themselves, so they do not cut holes in what is drawn behind them
// later. The depth test itself is left to the caller.
void SetBlend(BlendMode mode)
{
    if (mode == BlendMode::Opaque)
    {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Adds light to what is there, so the order of additive draws does not change the colour.
    if (mode == BlendMode::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// On a map view, meshes smaller than this across (canvas units, 1920 to the screen's height) are left
// out: the astronaut's parts, crates and lamps would be a pixel or two, and each costs a draw call.
constexpr float MAP_DOT_SIZE = 14.0f;

// With a buffer bound, GL reads the pointer argument of attribute and index calls as a byte offset
// into that buffer; this makes the cast.
const void* Offset(size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}
} // namespace

// Holds the GL objects and the per-frame lists. The lists are members so that their memory is
// reused from frame to frame. Frame is the working list set: DrawWorld and DrawMeshes read it, and
// DrawCameraView swaps another one in while it draws its view.
struct GlRenderer::Impl
{
    bool Gles = true;
    GLuint MeshProgram = 0, QuadProgram = 0, ParticleProgram = 0, ScreenProgram = 0;
    GLuint AtlasTexture = 0;
    GLuint QuadVao = 0, ParticleVao = 0, ShadowVao = 0, ScreenVao = 0, CornerVbo = 0;
    StreamBuffer Instances, Quads, Particles, Shadows;
    std::unique_ptr<TextureAtlas> AtlasOwner;
    const TextureAtlas& Atlas() const { return *AtlasOwner; }
    // A mesh id is an index into this list and into MeshRadius, which grow together. Entries are
    // not removed while the renderer lives, so ids stay valid.
    std::vector<GpuMesh> Meshes;
    std::vector<float> MeshRadius; // half the diagonal of the bounds, by mesh id
    // Names that cannot be drawn are kept too, with id -1, so each is built and warned about once
    // rather than every frame.
    std::unordered_map<std::string, int> MeshIds;
    FrameData Frame;
    FrameData ViewFrame; // the world as a canvas's camera view sees it
    std::vector<InstanceData> InstanceList;
    std::vector<DrawBatch> Batches;
    RenderStats Stats;
    // Marks the end of the last frame's commands; stays null where GL_FRAME_FENCE is false.
    GLsync LastFrame = nullptr;

    ~Impl();
    int FindMesh(const std::string& name, int& submeshes);
    void CreateBuffers();
    void CreateAtlasTexture();
    GLint U(GLuint program, const char* name) const { return glGetUniformLocation(program, name); }

    void DrawSky(const RenderSettings* settings);
    void DrawVignette(const RenderSettings* settings);
    // A map view (`map`) has no fog and no shadows.
    void DrawMeshes(const glm::mat4& viewProj, const glm::vec3& eye, const RenderSettings* settings,
                    bool map);
    // `mapHeight` > 0: a map view that tall in canvas units, which leaves out dots and shadows.
    void DrawWorld(const Scene& scene, const Camera& camera, const glm::mat4& projection,
                   const RenderSettings* settings, float mapHeight = 0.0f);
    void DrawCanvas(const Scene& scene, const PixelRect& view, const RenderSettings* settings);
    void DrawCameraView(const Scene& scene, const CanvasView& canvasView, const PixelRect& view,
                        const RenderSettings* settings);
    void DrawBatches(size_t from, size_t to);
    void DrawShadows(const glm::mat4& viewProj);
    void DrawParticles(const glm::mat4& viewProj, const Camera& camera);
    GLuint CornerInstanceVao(GLuint instanceBuffer);
    void DrawQuads(const std::vector<QuadVertex>& vertices, const glm::mat4& matrix, BlendMode blend,
                   bool depthTest)
    {
        DrawQuads(vertices.data(), vertices.size(), matrix, blend, depthTest);
    }
    void DrawQuads(const QuadVertex* vertices, size_t count, const glm::mat4& matrix, BlendMode blend,
                   bool depthTest);
};

// The GL context must still be current here. Names that are 0 are ignored by the buffer, vertex
// array, texture and program deletes, so a partly filled Impl can be destroyed as well.
GlRenderer::Impl::~Impl()
{
    if (LastFrame)
        glDeleteSync(LastFrame);
    for (GpuMesh& m : Meshes)
    {
        glDeleteVertexArrays(1, &m.Vao);
        glDeleteBuffers(1, &m.Vbo);
        glDeleteBuffers(1, &m.Ibo);
    }
    GLuint buffers[] = {Instances.Id, Quads.Id, Particles.Id, Shadows.Id, CornerVbo};
    glDeleteBuffers(5, buffers);
    GLuint arrays[] = {QuadVao, ParticleVao, ShadowVao, ScreenVao};
    glDeleteVertexArrays(4, arrays);
    glDeleteTextures(1, &AtlasTexture);
    for (GLuint p : {MeshProgram, QuadProgram, ParticleProgram, ScreenProgram})
        glDeleteProgram(p);
}

// Looks the name up in MeshIds and, on the first request, builds the mesh and uploads it. An
// unknown name gives -1 and 0 submeshes. An empty name gives -1 without writing submeshes, so the
// id has to be tested first.
int GlRenderer::Impl::FindMesh(const std::string& name, int& submeshes)
{
    if (name.empty())
        return -1;
    auto it = MeshIds.find(name);
    if (it == MeshIds.end())
    {
        MeshData data = BuildBuiltInMesh(name);
        int id = -1;
        if (data.TriangleCount() > 0)
        {
            GpuMesh m;
            m.Parts = data.Submeshes;
            glGenVertexArrays(1, &m.Vao);
            glGenBuffers(1, &m.Vbo);
            glGenBuffers(1, &m.Ibo);
            // From here until the unbinding, the attribute setup and the index buffer are recorded
            // in this vertex array, so drawing needs to bind only the array.
            glBindVertexArray(m.Vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.Vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                         data.Vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  Offset(offsetof(MeshVertex, Position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  Offset(offsetof(MeshVertex, Normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  Offset(offsetof(MeshVertex, Color)));
            // The per-instance attributes: 3 to 6 take the model matrix, 7 the colour, 8 the
            // parameters. They are only enabled here and set to advance once per instance;
            // DrawBatches points them at the data before each draw.
            for (GLuint a = 3; a <= 8; ++a)
            {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            // The index buffer binding belongs to the vertex array, so this must come before the
            // array is unbound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.Ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(data.Indices.size() * sizeof(uint32_t)), data.Indices.data(),
                         GL_STATIC_DRAW);
            glBindVertexArray(0);
            // Taken before the push, so the id is the index of the new entry: the first mesh gets
            // 0.
            id = static_cast<int>(Meshes.size());
            Meshes.push_back(m);
            MeshRadius.push_back(0.5f * glm::length(data.BoundsMax() - data.BoundsMin()));
        }
        else
            Log::Warning("Mesh '{}' cannot be drawn: it is not a built-in mesh", name);
        it = MeshIds.emplace(name, id).first;
    }
    submeshes = it->second >= 0 ? static_cast<int>(Meshes[static_cast<size_t>(it->second)].Parts.size()) : 0;
    return it->second;
}

// Creates the stream buffers empty, since Upload allocates on demand, and the vertex arrays that
// read from them. An attribute pointer stores the buffer name bound at that moment, so the names
// must exist before the arrays are set up.
void GlRenderer::Impl::CreateBuffers()
{
    GLuint buffers[5];
    glGenBuffers(5, buffers);
    Instances.Id = buffers[0];
    Quads.Id = buffers[1];
    Particles.Id = buffers[2];
    Shadows.Id = buffers[3];
    CornerVbo = buffers[4];

    glGenVertexArrays(1, &QuadVao);
    glBindVertexArray(QuadVao);
    glBindBuffer(GL_ARRAY_BUFFER, Quads.Id);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          Offset(offsetof(QuadVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), Offset(offsetof(QuadVertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), Offset(offsetof(QuadVertex, Color)));

    // Two triangles that make a square from -1 to 1, shared by particles and shadows.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, CornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    ParticleVao = CornerInstanceVao(Particles.Id);
    ShadowVao = CornerInstanceVao(Shadows.Id);

    // No attribute is ever enabled on this array: sky and vignette draw three vertices that carry
    // no buffer data, yet a vertex array is bound for them.
    glGenVertexArrays(1, &ScreenVao);
    glBindVertexArray(0);
}

// A quad's six corners, repeated for every instance (a centre and size, a colour) in the buffer.
GLuint GlRenderer::Impl::CornerInstanceVao(GLuint instanceBuffer)
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, CornerVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          Offset(offsetof(ParticleInstance, PositionSize)));
    // Advances once per instance, while the corner in attribute 0 advances per vertex: each
    // six-vertex square uses one centre, size and colour.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          Offset(offsetof(ParticleInstance, Color)));
    glVertexAttribDivisor(2, 1);
    return vao;
}

void GlRenderer::Impl::CreateAtlasTexture()
{
    glGenTextures(1, &AtlasTexture);
    glBindTexture(GL_TEXTURE_2D, AtlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TextureAtlas::WIDTH, TextureAtlas::HEIGHT, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, Atlas().Pixels().data());
    // The default minifying filter wants mipmaps, and with none uploaded the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // glTexImage2D has copied the pixels by the time it returns. The atlas object itself is kept,
    // because sprite rectangles are still looked up in it while drawing.
    AtlasOwner->ReleasePixels();
}

// Fills the viewport with one triangle in the two sky colours; a scene without settings gets the
// default ones.
void GlRenderer::Impl::DrawSky(const RenderSettings* s)
{
    RenderSettings defaults;
    const RenderSettings& settings = s ? *s : defaults;
    // With the depth test off GL writes no depth either, even with the mask on, so the cleared
    // depth stays as it was for the world.
    glDisable(GL_DEPTH_TEST);
    SetBlend(BlendMode::Opaque);
    glUseProgram(ScreenProgram);
    glUniform4fv(U(ScreenProgram, "u_Top"), 1, glm::value_ptr(settings.skyTop));
    glUniform4fv(U(ScreenProgram, "u_Bottom"), 1, glm::value_ptr(settings.skyBottom));
    // The program is shared with DrawVignette, which passes only values above 0, so -1 cannot be
    // mistaken for a strength. Uniforms keep their value between draws, so it must be set again
    // each frame.
    glUniform1f(U(ScreenProgram, "u_Vignette"), -1.0f);
    glBindVertexArray(ScreenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++Stats.DrawCalls;
    ++Stats.Triangles;
}

void GlRenderer::Impl::DrawVignette(const RenderSettings* s)
{
    float strength = s ? s->vignette : RenderSettings().vignette;
    if (strength <= 0.0f)
        return;
    glDisable(GL_DEPTH_TEST);
    // Unlike the other passes this one does not go back to opaque, so depth writes are off when it
    // returns.
    SetBlend(BlendMode::Alpha);
    glUseProgram(ScreenProgram);
    glUniform1f(U(ScreenProgram, "u_Vignette"), strength);
    glBindVertexArray(ScreenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++Stats.DrawCalls;
    ++Stats.Triangles;
}

void GlRenderer::Impl::DrawMeshes(const glm::mat4& viewProj, const glm::vec3& eye, const RenderSettings* s,
                                  bool map)
{
    RenderSettings defaults;
    const RenderSettings& settings = s ? *s : defaults;
    // Sorts the draws and fills InstanceList in draw order. Everything is then uploaded once, and
    // each batch reads its own slice.
    BuildBatches(Frame.Meshes, InstanceList, Batches);
    Instances.Upload(GL_ARRAY_BUFFER, InstanceList.data(), InstanceList.size() * sizeof(InstanceData));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(MeshProgram);
    glUniformMatrix4fv(U(MeshProgram, "u_ViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(U(MeshProgram, "u_CameraPos"), 1, glm::value_ptr(eye));
    // The direction must not be the zero vector, which has no unit length form.
    glm::vec3 sun = glm::normalize(settings.sunDirection);
    glUniform3fv(U(MeshProgram, "u_SunDirection"), 1, glm::value_ptr(sun));
    glUniform3fv(U(MeshProgram, "u_SunColor"), 1, glm::value_ptr(glm::vec3(settings.sunColor)));
    glUniform3fv(U(MeshProgram, "u_Ambient"), 1, glm::value_ptr(glm::vec3(settings.ambientColor)));
    glUniform3fv(U(MeshProgram, "u_GroundAmbient"), 1,
                 glm::value_ptr(glm::vec3(settings.groundAmbientColor)));
    glUniform3fv(U(MeshProgram, "u_FogColor"), 1, glm::value_ptr(glm::vec3(settings.fogColor)));
    // A map view pushes the fog a billion units away instead of leaving the uniform alone, which
    // would keep the fog set for the main view.
    if (!map)
        glUniform2f(U(MeshProgram, "u_Fog"), settings.fogStart, settings.fogEnd);
    else
        glUniform2f(U(MeshProgram, "u_Fog"), 1e9f, 2e9f);
    // Shadows lie on the opaque ground and under everything see-through.
    const size_t opaque =
        static_cast<size_t>(std::find_if(Batches.begin(), Batches.end(),
                                         [](const DrawBatch& b) { return b.Blend != BlendMode::Opaque; }) -
                            Batches.begin());
    // Batches come opaque first, so the first blended one ends the range: for opaque, opaque,
    // alpha the split is 2, and batches 0 and 1 are drawn, then the shadows, then batch 2. With
    // nothing blended the split is the end and the second call draws nothing.
    DrawBatches(0, opaque);
    if (!map)
    {
        DrawShadows(viewProj);
        // DrawShadows may have switched to the particle program. The mesh uniforms are stored in
        // their program and need no second upload.
        glUseProgram(MeshProgram);
    }
    DrawBatches(opaque, Batches.size());
    SetBlend(BlendMode::Opaque);
}

// Draws the batches from `from` up to but not including `to`, using the instance data DrawMeshes
// has just uploaded.
void GlRenderer::Impl::DrawBatches(size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
    {
        const DrawBatch& b = Batches[i];
        const GpuMesh& mesh = Meshes[static_cast<size_t>(b.Mesh)];
        const Submesh& part = mesh.Parts[static_cast<size_t>(b.Submesh)];
        if (part.IndexCount == 0)
            continue;
        SetBlend(b.Blend);
        glBindVertexArray(mesh.Vao);
        // The array buffer binding is not part of the vertex array, and the pointer calls below
        // take whichever buffer is bound.
        glBindBuffer(GL_ARRAY_BUFFER, Instances.Id);
        // ES 3.0 has no base instance: point the per-instance attributes at this batch's slice.
        size_t base = b.FirstInstance * sizeof(InstanceData);
        // A matrix attribute takes four slots, one per column. With 96 bytes per instance, a batch
        // whose first instance is 10 has its base at 960: column 2 is read from 992, the colour
        // from 1024 and the parameters from 1040.
        for (GLuint col = 0; col < 4; ++col)
            glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  Offset(base + offsetof(InstanceData, Model) + col * sizeof(glm::vec4)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              Offset(base + offsetof(InstanceData, Color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              Offset(base + offsetof(InstanceData, Params)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.IndexCount), GL_UNSIGNED_INT,
                                Offset(part.FirstIndex * sizeof(uint32_t)),
                                static_cast<GLsizei>(b.InstanceCount));
        ++Stats.DrawCalls;
        // A part of 36 indices drawn 5 times counts 12 * 5 = 60 triangles.
        Stats.Triangles += static_cast<int>(part.IndexCount / 3 * b.InstanceCount);
    }
}

void GlRenderer::Impl::DrawShadows(const glm::mat4& viewProj)
{
    if (Frame.Shadows.empty())
        return;
    // The particles' soft dot, laid flat on the ground instead of facing the camera: no program of its
    // own to compile before the first frame.
    glEnable(GL_DEPTH_TEST);
    // Shadows are hidden by nearer meshes but write no depth, so overlapping ones darken together
    // instead of cutting each other off.
    SetBlend(BlendMode::Alpha);
    glUseProgram(ParticleProgram);
    glUniformMatrix4fv(U(ParticleProgram, "u_ViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(U(ParticleProgram, "u_CameraRight"), 1.0f, 0.0f, 0.0f);
    glUniform3f(U(ParticleProgram, "u_CameraUp"), 0.0f, 0.0f, 1.0f);
    glUniform4fv(U(ParticleProgram, "u_UvRect"), 1, glm::value_ptr(Atlas().SpriteUv("SoftDot")));
    glUniform1i(U(ParticleProgram, "u_Atlas"), 0);
    glBindVertexArray(ShadowVao);
    Shadows.Upload(GL_ARRAY_BUFFER, Frame.Shadows.data(), Frame.Shadows.size() * sizeof(ParticleInstance));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(Frame.Shadows.size()));
    ++Stats.DrawCalls;
    Stats.Triangles += static_cast<int>(Frame.Shadows.size() * 2);
    SetBlend(BlendMode::Opaque);
}

// Draws the gathered particles as squares spanned by the camera's right and up axes, so they face
// it. It comes after the meshes, whose depth hides the particles behind them.
void GlRenderer::Impl::DrawParticles(const glm::mat4& viewProj, const Camera& camera)
{
    glEnable(GL_DEPTH_TEST);
    glUseProgram(ParticleProgram);
    glUniformMatrix4fv(U(ParticleProgram, "u_ViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(U(ParticleProgram, "u_CameraRight"), 1, glm::value_ptr(camera.Node().Right()));
    glUniform3fv(U(ParticleProgram, "u_CameraUp"), 1, glm::value_ptr(camera.Node().Up()));
    glUniform4fv(U(ParticleProgram, "u_UvRect"), 1, glm::value_ptr(Atlas().SpriteUv("SoftDot")));
    glUniform1i(U(ParticleProgram, "u_Atlas"), 0);
    glBindVertexArray(ParticleVao);
    for (auto* list : {&Frame.ParticlesAlpha, &Frame.ParticlesAdditive})
    {
        if (list->empty())
            continue;
        SetBlend(list == &Frame.ParticlesAdditive ? BlendMode::Additive : BlendMode::Alpha);
        // Both lists go through the same buffer. GL runs commands in order, so the first draw
        // still reads the first list although the store is refilled before the GPU may have
        // reached it.
        Particles.Upload(GL_ARRAY_BUFFER, list->data(), list->size() * sizeof(ParticleInstance));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list->size()));
        ++Stats.DrawCalls;
        Stats.Triangles += static_cast<int>(list->size() * 2);
    }
    SetBlend(BlendMode::Opaque);
}

// Draws a run of ready-made triangles, so count is expected to be a multiple of 3: two quads are
// 12 vertices and 4 triangles. An empty run returns before any GL state is touched.
void GlRenderer::Impl::DrawQuads(const QuadVertex* vertices, size_t count, const glm::mat4& matrix,
                                 BlendMode blend, bool depthTest)
{
    if (count == 0)
        return;
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    SetBlend(blend);
    glUseProgram(QuadProgram);
    glUniformMatrix4fv(U(QuadProgram, "u_Matrix"), 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform1i(U(QuadProgram, "u_Atlas"), 0);
    glBindVertexArray(QuadVao);
    Quads.Upload(GL_ARRAY_BUFFER, vertices, count * sizeof(QuadVertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    ++Stats.DrawCalls;
    Stats.Triangles += static_cast<int>(count / 3);
    SetBlend(BlendMode::Opaque);
}

// The world through one camera into the current viewport: meshes, particles, sprites and labels.
void GlRenderer::Impl::DrawWorld(const Scene& scene, const Camera& camera, const glm::mat4& projection,
                                 const RenderSettings* settings, float mapHeight)
{
    const bool map = mapHeight > 0.0f;
    double time = scene.GetEngine().Clock().Time();
    // Gathers the draws into Frame, which both callers clear beforehand. The callback may build
    // and upload a mesh on the way, so MeshRadius already covers the ids used in the culling
    // below.
    BuildWorldDraws(
        scene, camera, time, Atlas(),
        [this](const std::string& name, int& parts) { return FindMesh(name, parts); }, Frame);
    glm::mat4 viewProj = projection * camera.ViewMatrix();
    // Has to happen before DrawMeshes, which turns whatever is left in the list into batches.
    if (map)
        CullSmallDraws(Frame.Meshes, MeshRadius, camera.Node().Position(), camera.fieldOfView, mapHeight,
                       MAP_DOT_SIZE);
    // A map seen from high above shows no shadows (they would be dots) and no fog (its distances are
    // not the player's).
    DrawMeshes(viewProj, camera.Node().Position(), settings, map);
    // The blended passes follow the meshes because they test depth without writing it. The last
    // list skips the test, so it shows through walls and over the rest of the world.
    DrawParticles(viewProj, camera);
    DrawQuads(Frame.WorldAlpha, viewProj, BlendMode::Alpha, true);
    DrawQuads(Frame.WorldAdditive, viewProj, BlendMode::Additive, true);
    DrawQuads(Frame.WorldOnTop, viewProj, BlendMode::Alpha, false);
}

// The canvas in hierarchy order, stopping at each camera view to draw it in its rectangle.
void GlRenderer::Impl::DrawCanvas(const Scene& scene, const PixelRect& view, const RenderSettings* settings)
{
    // The canvas is 1080 by 1920 units with its origin in the middle, whatever the window size;
    // the viewport does the scaling.
    const glm::mat4 canvas = glm::ortho(-540.0f, 540.0f, -960.0f, 960.0f, -1000.0f, 1000.0f);
    size_t drawn = 0;
    const std::vector<CanvasView> views = Frame.Views; // drawing a view reuses the frame's lists
    for (const CanvasView& v : views)
    {
        // For views at vertices 60 and 120 of 200, this draws 0 to 60, a view, 60 to 120, a view,
        // and the call after the loop draws 120 to 200. It relies on the views being in drawing
        // order: the counts are unsigned, and a step backwards would wrap around.
        const size_t upTo = std::min(v.FirstVertex, Frame.Canvas.size());
        DrawQuads(Frame.Canvas.data() + drawn, upTo - drawn, canvas, BlendMode::Alpha, false);
        drawn = upTo;
        DrawCameraView(scene, v, view, settings);
    }
    DrawQuads(Frame.Canvas.data() + drawn, Frame.Canvas.size() - drawn, canvas, BlendMode::Alpha, false);
}

void GlRenderer::Impl::DrawCameraView(const Scene& scene, const CanvasView& v, const PixelRect& view,
                                      const RenderSettings* settings)
{
    // Canvas units to the window pixels of the letterboxed frame.
    const glm::vec2 origin(static_cast<float>(view.X), static_cast<float>(view.Y));
    // In a frame 540 by 960 pixels starting at x 100, the scale is 0.5, and a canvas point (340,
    // 660) lands on pixel ((340 + 540) * 0.5 + 100, (660 + 960) * 0.5) = (540, 810). Both systems
    // have y pointing up, so nothing is flipped.
    const glm::vec2 scale = glm::vec2(static_cast<float>(view.Width), static_cast<float>(view.Height)) /
                            glm::vec2(1080.0f, 1920.0f);
    // The corners are rounded, not the size, so two rectangles that share an edge on the canvas
    // share it on screen.
    const glm::ivec2 lo(glm::round(origin + (v.Min + glm::vec2(540.0f, 960.0f)) * scale));
    const glm::ivec2 hi(glm::round(origin + (v.Max + glm::vec2(540.0f, 960.0f)) * scale));
    const glm::ivec2 size = hi - lo;
    // Besides having nothing to show, a rectangle without height would divide by zero in the
    // aspect ratio below.
    if (!v.ViewCamera || size.x <= 0 || size.y <= 0)
        return;
    // glClear ignores the viewport; without the scissor it would wipe the whole window.
    glEnable(GL_SCISSOR_TEST);
    glScissor(lo.x, lo.y, size.x, size.y);
    glViewport(lo.x, lo.y, size.x, size.y);
    // glClear obeys the depth mask. If no canvas quads came before this view, writes are still off
    // from the vignette, and the main camera's depth would stay and hide the view.
    glDepthMask(GL_TRUE);
    glClearColor(v.Background.x, v.Background.y, v.Background.z, v.Background.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Camera& camera = *v.ViewCamera;
    // The aspect ratio is that of the rectangle rather than of the whole frame, so the picture is
    // not stretched.
    const glm::mat4 projection = glm::perspective(glm::radians(camera.fieldOfView),
                                                  static_cast<float>(size.x) / static_cast<float>(size.y),
                                                  camera.nearClipPlane, camera.farClipPlane);
    std::swap(Frame, ViewFrame); // the main frame's canvas stays aside meanwhile
    // Empties the lists left by the previous view; the vectors keep their memory.
    Frame.Clear();
    // The height in canvas units is above 0 here, which makes DrawWorld treat every such view as a
    // map.
    DrawWorld(scene, camera, projection, settings, v.Max.y - v.Min.y);
    std::swap(Frame, ViewFrame);
    glDisable(GL_SCISSOR_TEST);
    // Back to the full frame, because the rest of the canvas is drawn next.
    glViewport(view.X, view.Y, view.Width, view.Height);
}

GlRenderer::GlRenderer(bool gles, std::unique_ptr<TextureAtlas> atlas) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->Gles = gles;
    // The atlas must be in place before CreateAtlasTexture reads its pixels; a null one is
    // replaced by an atlas built here.
    m_Impl->AtlasOwner = atlas ? std::move(atlas) : TextureAtlas::CreateWithFonts();
    m_Impl->MeshProgram = CreateProgram(ShaderKind::Mesh, gles);
    m_Impl->QuadProgram = CreateProgram(ShaderKind::Quad, gles);
    m_Impl->ParticleProgram = CreateProgram(ShaderKind::Particle, gles);
    m_Impl->ScreenProgram = CreateProgram(ShaderKind::Screen, gles);
    m_Impl->CreateBuffers();
    m_Impl->CreateAtlasTexture();
    // Both sides of every triangle are drawn, so flat quads seen from behind and meshes with a
    // mirrored scale stay visible.
    glDisable(GL_CULL_FACE);
}

GlRenderer::GlRenderer(bool gles) : GlRenderer(gles, nullptr) {}

// Defaulted here and not in the header because the unique_ptr needs the full Impl to delete it.
GlRenderer::~GlRenderer() = default;

// The reference is to the live counters, which the next Render resets and counts up again.
const RenderStats& GlRenderer::Stats() const
{
    return m_Impl->Stats;
}

void GlRenderer::Render(const Scene& scene, const PixelRect& view, int windowWidth, int windowHeight)
{
    Impl& r = *m_Impl;
    // At most one frame in flight: without a presenting swap (SDL's offscreen driver) Mesa would
    // otherwise queue frames, and the buffers they hold, without end.
    if (GL_FRAME_FENCE && r.LastFrame)
    {
        // Waits for up to 1 second (the argument is in nanoseconds) and goes on even if that runs
        // out. The flush bit sends the fence to the GPU first, since waiting for one that was
        // never submitted could only time out.
        glClientWaitSync(r.LastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(r.LastFrame);
        r.LastFrame = nullptr;
    }
    r.Stats = RenderStats{m_FrameMilliseconds, 0, 0};
    r.Frame.Clear();
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    // The last frame may have ended with depth writes off, and then the clear below would leave
    // its old depth in place.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear above covered the whole window, so the part outside this rectangle stays black.
    glViewport(view.X, view.Y, view.Width, view.Height);
    glActiveTexture(GL_TEXTURE0);
    // Stays bound to unit 0 for the whole frame; the later passes only point their sampler at unit
    // 0.
    glBindTexture(GL_TEXTURE_2D, r.AtlasTexture);

    const RenderRegistry& registry = RenderRegistry::Of(scene);
    const RenderSettings* settings = registry.Settings();
    r.DrawSky(settings);
    // Without a main camera the world is skipped, while sky, vignette and canvas are still drawn.
    if (const Camera* camera = registry.MainCamera())
        r.DrawWorld(scene, *camera, camera->ProjectionMatrix(), settings);
    // Comes before the canvas, so it darkens the world but not the interface.
    r.DrawVignette(settings);

    BuildCanvasQuads(scene, r.Atlas(), r.Frame.Canvas, &r.Frame.Views);
    if (m_ShowStats)
    {
        // The overlay reports the frame before it, so it can count its own draw call too.
        BuildOverlayQuads({fmt::format("frame {:.2f} ms", m_FrameMilliseconds),
                           fmt::format("draw calls {}", r.Stats.DrawCalls + 1),
                           fmt::format("triangles {}", r.Stats.Triangles)},
                          r.Atlas(), r.Frame.Canvas);
    }
    r.DrawCanvas(scene, view, settings);
    // Keeps later buffer calls made outside the renderer from changing the last vertex array.
    glBindVertexArray(0);
    // Placed after the last draw, so that it is signalled once the GPU has finished the whole
    // frame.
    if (GL_FRAME_FENCE)
        r.LastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Reads the current framebuffer as RGBA, four bytes a pixel, and returns it top row first. Call it
// after Render and before the buffers are swapped, since a swap leaves the back buffer's contents
// undefined. It waits until the GPU has finished drawing.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; images start at the top.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(width * 4);
    // In an image 3 rows high, row 0 goes to 2, row 1 stays and row 2 goes to 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row));
    return flipped;
}
