#include "render/UiLayout.h"

#include "platform/render/RenderRegistry.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "render/TextureAtlas.h"

#include <algorithm>
#include <utility>

void AppendQuad(std::vector<QuadVertex>& out, const glm::vec3 c[4], const glm::vec4& uv,
                const glm::vec4& color)
{
    const glm::vec2 t[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back({c[i], t[i], color});
}

namespace
{
// Where one canvas lays its UI out: canvas space for a screen canvas; for a world-space canvas the world
// itself (its node places it).
struct CanvasSpace
{
    const SceneObject& Root;
    bool World;

    glm::vec3 ToCanvas(const SceneObject& object, glm::vec2 local) const
    {
        glm::vec3 world = object.Node().TransformPoint(glm::vec3(local, 0.0f));
        return World ? world : Root.Node().InverseTransformPoint(world);
    }
};

// One walk of the nodes under a canvas.
struct CanvasWalk
{
    CanvasSpace Space;
    const RenderRegistry& Registry;
    const TextureAtlas& Atlas;
    std::vector<QuadVertex>& Out;
};

// A sprite whose corners must keep their shape however the image is stretched: drawn in nine parts.
bool IsSliced(const Sprite& sprite)
{
    return sprite.Name() == "RoundedRect";
}
constexpr float SLICE_UV = 0.175f;   // the sprite's rounded corner, as a share of its size
constexpr float SLICE_UNITS = 28.0f; // how large that corner is drawn, in canvas units

void AppendImage(const CanvasWalk& w, const Image& image, const RectTransform* rect, float alpha)
{
    // A partly filled image is cut from the left, like a bar.
    float fill = glm::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f)
        return;
    glm::vec2 size = rect ? rect->sizeDelta : glm::vec2(100.0f);
    glm::vec2 min = -(rect ? rect->pivot : glm::vec2(0.5f)) * size, max = min + size;
    glm::vec4 uv = w.Atlas.SpriteUv(image.sprite.IsEmpty() ? "White" : image.sprite.Name());
    glm::vec4 color = image.color;
    color.w *= alpha;

    // Cell edges across and up: the plain image has one cell, a sliced one three by three.
    std::vector<float> xs{min.x, max.x}, ys{min.y, max.y}, us{uv.x, uv.z}, vs{uv.w, uv.y};
    if (IsSliced(image.sprite))
    {
        float border = std::min(SLICE_UNITS, 0.5f * std::min(std::abs(size.x), std::abs(size.y)));
        float du = (uv.z - uv.x) * SLICE_UV, dv = (uv.w - uv.y) * SLICE_UV;
        xs = {min.x, min.x + border, max.x - border, max.x};
        ys = {min.y, min.y + border, max.y - border, max.y};
        us = {uv.x, uv.x + du, uv.z - du, uv.z};
        vs = {uv.w, uv.w - dv, uv.y + dv, uv.y};
    }
    const float fillX = min.x + (max.x - min.x) * fill;
    const SceneObject& o = image.Object();
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        float x0 = xs[i], x1 = xs[i + 1], u0 = us[i], u1 = us[i + 1];
        if (x0 >= fillX || x1 <= x0)
            continue;
        if (x1 > fillX)
        {
            u1 = u0 + (u1 - u0) * (fillX - x0) / (x1 - x0);
            x1 = fillX;
        }
        for (size_t j = 0; j + 1 < ys.size(); ++j)
        {
            if (ys[j + 1] <= ys[j])
                continue;
            glm::vec3 c[4] = {w.Space.ToCanvas(o, {x0, ys[j]}), w.Space.ToCanvas(o, {x1, ys[j]}),
                              w.Space.ToCanvas(o, {x1, ys[j + 1]}), w.Space.ToCanvas(o, {x0, ys[j + 1]})};
            AppendQuad(w.Out, c, {u0, vs[j + 1], u1, vs[j]}, color);
        }
    }
}

void AppendLabel(const CanvasWalk& w, const TextLabel& label, const RectTransform* rect, float alpha)
{
    if (!w.Atlas.HasFonts() || label.Text().empty())
        return;
    float boxWidth = rect ? rect->Width() : 0.0f;
    glm::vec2 centre = rect ? (glm::vec2(0.5f) - rect->pivot) * rect->sizeDelta : glm::vec2(0.0f);
    glm::vec4 color = label.Color();
    color.w *= alpha;
    const SceneObject& o = label.Object();
    for (const GlyphQuad& q : LayoutText(w.Atlas.Font(label.IsBold()), label.Text(), label.FontSize(),
                                         label.Alignment(), boxWidth))
    {
        glm::vec3 c[4] = {
            w.Space.ToCanvas(o, centre + q.Min), w.Space.ToCanvas(o, centre + glm::vec2(q.Max.x, q.Min.y)),
            w.Space.ToCanvas(o, centre + q.Max), w.Space.ToCanvas(o, centre + glm::vec2(q.Min.x, q.Max.y))};
        AppendQuad(w.Out, c, q.Uv, color);
    }
}

// Parents before children, each object's images and labels in component order.
void AppendSubtree(const CanvasWalk& w, const SceneObject& object, float parentAlpha)
{
    if (!object.ActiveInHierarchy())
        return;
    const RenderRegistry::UiObject* ui = w.Registry.Ui(object);
    float alpha = ui ? ui->Faded(parentAlpha) : parentAlpha;
    if (alpha <= 0.0f)
        return;
    if (ui)
        for (const RenderRegistry::UiPart& part : ui->Parts)
        {
            if (part.AsImage)
                AppendImage(w, *part.AsImage, ui->Rect(), alpha);
            else
                AppendLabel(w, *part.AsLabel, ui->Rect(), alpha);
        }
    for (const SceneNode* child : object.Node().Children())
        AppendSubtree(w, child->Object(), alpha);
}

void AppendCanvas(const RenderRegistry& registry, const Canvas& canvas, const TextureAtlas& atlas,
                  std::vector<QuadVertex>& out)
{
    const SceneObject& o = canvas.Object();
    const SceneNode* parent = o.Node().Parent();
    float alpha = parent ? registry.GroupAlpha(parent->Object()) : 1.0f;
    CanvasWalk walk{{o, canvas.renderMode == Canvas::RenderMode::WorldSpace}, registry, atlas, out};
    AppendSubtree(walk, o, alpha);
}
} // namespace

void RectCorners(const SceneObject& canvas, const SceneObject& object, glm::vec3 out[4])
{
    const RectTransform* rect = object.GetComponent<RectTransform>();
    glm::vec2 size = rect ? rect->sizeDelta : glm::vec2(100.0f);
    glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
    glm::vec2 min = -pivot * size, max = min + size;
    const Canvas* c = canvas.GetComponent<Canvas>();
    const CanvasSpace space{canvas, c && c->renderMode == Canvas::RenderMode::WorldSpace};
    out[0] = space.ToCanvas(object, min);
    out[1] = space.ToCanvas(object, {max.x, min.y});
    out[2] = space.ToCanvas(object, max);
    out[3] = space.ToCanvas(object, {min.x, max.y});
}

void BuildCanvasQuads(const Scene& scene, const TextureAtlas& atlas, std::vector<QuadVertex>& out)
{
    const RenderRegistry& registry = RenderRegistry::Of(scene);
    const SceneObject* previous = nullptr;
    for (const auto& [canvas, order] : registry.List<Canvas>())
    {
        // One walk per object, by its first enabled canvas, however many it has.
        const SceneObject& o = canvas->Object();
        if (std::exchange(previous, &o) == &o || canvas->renderMode == Canvas::RenderMode::WorldSpace)
            continue;
        // Only top-level canvases start a walk; a nested canvas draws as part of its parent's.
        if (o.Node().Parent() && registry.UnderCanvas(o.Node().Parent()->Object()))
            continue;
        AppendCanvas(registry, *canvas, atlas, out);
    }
}

void BuildWorldCanvasQuads(const Canvas& canvas, const TextureAtlas& atlas, std::vector<QuadVertex>& out)
{
    AppendCanvas(RenderRegistry::Of(std::as_const(canvas.GetScene())), canvas, atlas, out);
}

void BuildOverlayQuads(const std::vector<std::string>& lines, const TextureAtlas& atlas,
                       std::vector<QuadVertex>& out)
{
    const float size = 34.0f, lineHeight = 42.0f, left = -520.0f, top = 940.0f;
    const float height = lineHeight * static_cast<float>(lines.size()) + 16.0f;
    glm::vec3 back[4] = {{left - 10, top - height, 0},
                         {left + 560, top - height, 0},
                         {left + 560, top + 6, 0},
                         {left - 10, top + 6, 0}};
    AppendQuad(out, back, atlas.WhiteUv(), {0.0f, 0.0f, 0.0f, 0.6f});
    if (!atlas.HasFonts())
        return;
    float y = top - lineHeight * 0.5f;
    for (const std::string& line : lines)
    {
        for (const GlyphQuad& q : LayoutText(atlas.Font(false), line, size, TextAlignment::Left, 0.0f))
        {
            glm::vec3 c[4] = {{left + q.Min.x, y + q.Min.y, 0},
                              {left + q.Max.x, y + q.Min.y, 0},
                              {left + q.Max.x, y + q.Max.y, 0},
                              {left + q.Min.x, y + q.Max.y, 0}};
            AppendQuad(out, c, q.Uv, {0.7f, 1.0f, 0.7f, 1.0f});
        }
        y -= lineHeight;
    }
}
