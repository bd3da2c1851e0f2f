/*
 * Turns a scene, as one camera sees it, into the draw lists of a frame. BuildWorldDraws asks the
 * scene's registry for each kind of component; meshes, particles and contact shadows go straight
 * into the frame, while sprites, lines, labels and world-space canvases are first gathered as
 * SortedQuads. Those are sorted far to near together, since blended things must be drawn back to
 * front whatever their kind, and then split into three vertex lists. Mesh items stay in registry
 * order and carry their distance and sorting order with them.
 */
#include "render/WorldLayout.h"

#include "platform/render/ContactShadow.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "render/TextureAtlas.h"
#include "render/UiLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
// A label laid out 50 units wide spans 0.5 world units before its node's scale.
constexpr float WORLD_UNITS_PER_FONT_UNIT = 0.01f;
// Shadows are a deep blue-black rather than black, so they sit in the scene's cool ambient.
const glm::vec3 SHADOW_COLOR{0.02f, 0.02f, 0.06f};

// The triangles of one sprite, line, label or canvas, sorted as a block by a single distance from
// the camera.
struct SortedQuads
{
    float Distance;
    uint64_t Order; // scene order, for things at the same distance
    bool Additive;
    std::vector<QuadVertex> Vertices;
    bool OnTop = false;
};

// Additive wins over opacity. Otherwise an opacity of 0.9995 still counts as opaque, so rounding
// does not push a solid material into the blended draws.
BlendMode BlendOf(const Material& m)
{
    if (m.shader == MaterialShader::Additive)
        return BlendMode::Additive;
    return m.Opacity() < 0.999f ? BlendMode::Alpha : BlendMode::Opaque;
}

void AddMesh(const MeshRenderer& r, const glm::vec3& eye, const MeshLookup& meshes, FrameData& out)
{
    int submeshes = 0;
    int id = meshes(r.GetMesh().Name(), submeshes);
    if (id < 0)
        return;
    glm::mat4 model = r.Node().LocalToWorld();
    float distance = glm::distance(glm::vec3(model[3]), eye);
    // With three parts and two slots, parts 0, 1 and 2 take slots 0, 1 and 1; with no slots at all
    // slot 0 is asked for, never -1.
    for (int s = 0; s < submeshes; ++s)
    {
        // A part without its own slot uses the last slot there is.
        const Material& m = r.SharedMaterial(std::min(s, std::max(r.MaterialCount() - 1, 0)));
        float opacity = m.Opacity();
        if (opacity <= 0.001f)
            continue;
        DrawItem item;
        item.Mesh = id;
        item.Submesh = s;
        item.Blend = BlendOf(m);
        item.SortingOrder = r.sortingOrder;
        item.Distance = distance;
        item.Instance = {model, glm::vec4(glm::vec3(m.color), opacity),
                         glm::vec4(m.shader == MaterialShader::Lit ? 1.0f : 0.0f, 0, 0, 0)};
        out.Meshes.push_back(item);
    }
}

// Appends the particles alive at `time`, leaving out those with no size or no alpha. The instance
// holds a radius, so a particle of size 0.4 is stored as 0.2.
void AddParticles(const ParticleEffect& fx, double time, FrameData& out)
{
    std::vector<ParticleEffect::Particle> live;
    fx.Sample(time, live);
    auto& target = fx.additive ? out.ParticlesAdditive : out.ParticlesAlpha;
    for (const auto& p : live)
        if (p.Size > 0.0f && p.Color.w > 0.0f)
            target.push_back({glm::vec4(p.Position, p.Size * 0.5f), p.Color});
}

void AddSprite(const SpriteRenderer& s, uint64_t order, const Camera& camera, const TextureAtlas& atlas,
               std::vector<SortedQuads>& out)
{
    const Material& m = s.SharedMaterial(0);
    // Without a material the sprite's own alpha counts in full; with one it is multiplied by the
    // material's opacity: 0.5 and 0.5 give 0.25.
    glm::vec4 color = s.Color() * glm::vec4(glm::vec3(m.color), s.MaterialCount() > 0 ? m.Opacity() : 1.0f);
    if (color.w <= 0.001f)
        return;
    glm::vec3 centre = s.Node().Position();
    glm::vec3 scale = s.Node().LocalScale();
    glm::vec3 right = s.faceCamera ? camera.Node().Right() : s.Node().Right();
    glm::vec3 up = s.faceCamera ? camera.Node().Up() : s.Node().Up();
    glm::vec2 half = s.size * 0.5f * glm::vec2(scale);
    // Bottom-left, bottom-right, top-right, top-left: AppendQuad hands out the texture corners in
    // that order.
    glm::vec3 c[4] = {centre - right * half.x - up * half.y, centre + right * half.x - up * half.y,
                      centre + right * half.x + up * half.y, centre - right * half.x + up * half.y};
    SortedQuads q{
        glm::distance(centre, camera.Node().Position()), order, m.shader == MaterialShader::Additive, {}};
    AppendQuad(q.Vertices, c, atlas.SpriteUv(s.GetSprite().IsEmpty() ? "White" : s.GetSprite().Name()),
               color);
    q.OnTop = s.onTop;
    out.push_back(std::move(q));
}

void AddWorldLabel(const TextLabel& label, uint64_t order, const Camera& camera, const TextureAtlas& atlas,
                   std::vector<SortedQuads>& out)
{
    if (!atlas.HasFonts() || label.Text().empty() || label.Color().w <= 0.001f)
        return;
    const SceneNode& node = label.Node();
    SortedQuads q{glm::distance(node.Position(), camera.Node().Position()), order, false, {}};
    for (const GlyphQuad& g :
         LayoutText(atlas.Font(label.IsBold()), label.Text(), label.DrawnFontSize(), label.Alignment()))
    {
        glm::vec2 a = g.Min * WORLD_UNITS_PER_FONT_UNIT, b = g.Max * WORLD_UNITS_PER_FONT_UNIT;
        glm::vec3 c[4] = {node.TransformPoint({a.x, a.y, 0}), node.TransformPoint({b.x, a.y, 0}),
                          node.TransformPoint({b.x, b.y, 0}), node.TransformPoint({a.x, b.y, 0})};
        AppendQuad(q.Vertices, c, g.Uv, label.Color());
    }
    q.OnTop = label.IsOnTop();
    out.push_back(std::move(q));
}

void AddLine(const LineRenderer& line, uint64_t order, const Camera& camera, const TextureAtlas& atlas,
             std::vector<SortedQuads>& out)
{
    std::vector<glm::vec3> points = line.WorldPositions();
    if (points.size() < 2)
        return;
    const Material& m = line.SharedMaterial(0);
    glm::vec4 color(glm::vec3(m.color), m.Opacity());
    if (color.w <= 0.001f)
        return;
    glm::vec3 eye = camera.Node().Position();
    std::vector<glm::vec3> strip = StripVertices(points, line.StartWidth(), line.EndWidth(), eye);
    glm::vec3 middle = (points.front() + points.back()) * 0.5f;
    SortedQuads q{glm::distance(middle, eye), order, m.shader == MaterialShader::Additive, {}};
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        // The strip holds two vertices per point, so segment 1 takes vertices 2, 4, 5 and 3.
        // Neighbouring segments share an edge, which leaves no gaps at the bends.
        glm::vec3 c[4] = {strip[i * 2], strip[i * 2 + 2], strip[i * 2 + 3], strip[i * 2 + 1]};
        AppendQuad(q.Vertices, c, atlas.WhiteUv(), color);
    }
    out.push_back(std::move(q));
}

void AddWorldCanvas(const Canvas& canvas, uint64_t order, const RenderRegistry& registry,
                    const glm::vec3& eye, const TextureAtlas& atlas, std::vector<SortedQuads>& out)
{
    const SceneNode* parent = canvas.Node().Parent();
    // A canvas inside another draws as part of the outer one.
    if (canvas.renderMode != Canvas::RenderMode::WorldSpace ||
        (parent && registry.UnderCanvas(parent->Object())))
        return;
    SortedQuads q{glm::distance(canvas.Node().Position(), eye), order, false, {}};
    BuildWorldCanvasQuads(canvas, atlas, q.Vertices);
    if (!q.Vertices.empty())
        out.push_back(std::move(q));
}
} // namespace

// Builds a ribbon that faces the eye: two vertices per point, at 2i and 2i + 1, pushed apart at
// right angles to both the line and the direction to the eye. AddLine relies on that pairing. No
// points give an empty strip.
std::vector<glm::vec3> StripVertices(const std::vector<glm::vec3>& points, float startWidth, float endWidth,
                                     const glm::vec3& eye)
{
    std::vector<glm::vec3> out;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        // An inner point takes its direction from both neighbours, so the ribbon turns gradually
        // at a bend; at the ends the index is clamped and one neighbour is used.
        glm::vec3 along = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        glm::vec3 toEye = eye - points[i];
        glm::vec3 side = glm::cross(along, toEye);
        float length = glm::length(side);
        // Looking straight down the line there is no facing side; any perpendicular will do.
        side = length > 1e-6f ? side / length : glm::vec3(1, 0, 0);
        // Width runs evenly by point index, not by length: from 2 to 1 over three points gives 2,
        // 1.5 and 1. A single point gets the start width, without dividing by zero.
        float k = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        float half = 0.5f * (startWidth + (endWidth - startWidth) * k);
        out.push_back(points[i] - side * half);
        out.push_back(points[i] + side * half);
    }
    return out;
}

ParticleInstance ContactShadowInstance(const ContactShadow& shadow)
{
    const SceneNode& node = shadow.Node();
    const glm::vec3 at = node.Position() + glm::vec3(0.0f, shadow.lift, 0.0f);
    // The first column of the matrix is the node's x axis in the world, so its length is the scale
    // along x: radius 0.5 under a scale of 2 gives 1.
    const float radius = shadow.radius * std::abs(glm::length(glm::vec3(node.LocalToWorld()[0])));
    return {glm::vec4(at, radius), glm::vec4(SHADOW_COLOR, std::clamp(shadow.strength, 0.0f, 1.0f))};
}

void BuildWorldDraws(const Scene& scene, const Camera& camera, double time, const TextureAtlas& atlas,
                     const MeshLookup& meshes, FrameData& out)
{
    const RenderRegistry& registry = RenderRegistry::Of(scene);
    const glm::vec3 eye = camera.Node().Position();
    for (const auto& [mesh, order] : registry.List<MeshRenderer>())
        AddMesh(*mesh, eye, meshes, out);
    for (const auto& [fx, order] : registry.List<ParticleEffect>())
        AddParticles(*fx, time, out);
    for (const auto& [shadow, order] : registry.List<ContactShadow>())
        if (ParticleInstance s = ContactShadowInstance(*shadow); s.PositionSize.w > 0.0f && s.Color.w > 0.0f)
            out.Shadows.push_back(s);

    std::vector<SortedQuads> flat;
    for (const auto& [sprite, order] : registry.List<SpriteRenderer>())
        AddSprite(*sprite, order, camera, atlas, flat);
    for (const auto& [line, order] : registry.List<LineRenderer>())
        AddLine(*line, order, camera, atlas, flat);
    // Labels under a canvas are drawn by that canvas's walk and would otherwise appear twice.
    for (const auto& [label, order] : registry.List<TextLabel>())
        if (!registry.UnderCanvas(label->Object()))
            AddWorldLabel(*label, order, camera, atlas, flat);
    for (const auto& [canvas, order] : registry.List<Canvas>())
        AddWorldCanvas(*canvas, order, registry, eye, atlas, flat);
    // Far to near; at the same distance in scene order, whatever kind of thing each is.
    std::sort(flat.begin(), flat.end(),
              [](const SortedQuads& a, const SortedQuads& b) { return a.Order < b.Order; });
    // Stability matters: the first sort put things in scene order, and a stable sort keeps it
    // where distances are equal.
    std::stable_sort(flat.begin(), flat.end(),
                     [](const SortedQuads& a, const SortedQuads& b) { return a.Distance > b.Distance; });
    for (const SortedQuads& q : flat)
    {
        // OnTop outranks Additive. Each list keeps the far-to-near order, but the order between
        // the lists is lost here.
        auto& target = q.OnTop ? out.WorldOnTop : q.Additive ? out.WorldAdditive : out.WorldAlpha;
        target.insert(target.end(), q.Vertices.begin(), q.Vertices.end());
    }
}
