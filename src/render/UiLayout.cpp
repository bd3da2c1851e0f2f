#include "render/UiLayout.h"

#include "platform/render/RenderRegistry.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CameraView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "render/TextureAtlas.h"

#include <algorithm>
#include <cmath>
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
    std::vector<CanvasView>* Views; // null: camera views are not drawn (world-space canvases)
};

// A sprite whose corners must keep their shape however the image is stretched: drawn in nine parts.
bool IsSliced(const Sprite& sprite)
{
    return sprite.Name() == "RoundedRect";
}
constexpr float SLICE_UV = 0.175f;   // the sprite's rounded corner, as a share of its size
constexpr float SLICE_UNITS = 28.0f; // how large that corner is drawn, in canvas units

// The point of the square [-1, 1]^2's edge seen at `angle` radians from the top.
glm::vec2 EdgePoint(float angle, bool clockwise)
{
    glm::vec2 d{std::sin(angle) * (clockwise ? 1.0f : -1.0f), std::cos(angle)};
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

struct Bounds
{
    glm::vec2 Min, Max;
};

// A ring or pie: the rectangle swept from the top. Between two of the eight points at multiples of 45
// degrees (edge middles and corners) the edge is straight, so one triangle per eighth is exact.
void AppendRadial(const CanvasWalk& w, const SceneObject& o, Bounds r, const glm::vec4& uv,
                  const glm::vec4& color, float fill, bool clockwise)
{
    const glm::vec2 centre = (r.Min + r.Max) * 0.5f, half = (r.Max - r.Min) * 0.5f;
    auto vertex = [&](glm::vec2 unit)
    {
        glm::vec2 t = (unit + 1.0f) * 0.5f; // 0..1 across and up
        return QuadVertex{w.Space.ToCanvas(o, centre + unit * half),
                          {glm::mix(uv.x, uv.z, t.x), glm::mix(uv.w, uv.y, t.y)},
                          color};
    };
    constexpr float EIGHTH = 0.7853982f;
    const float end = fill * 8.0f * EIGHTH;
    for (int i = 0; i < 8 && static_cast<float>(i) * EIGHTH < end; ++i)
    {
        const float a = static_cast<float>(i) * EIGHTH, b = std::min(a + EIGHTH, end);
        w.Out.push_back(vertex({0.0f, 0.0f}));
        w.Out.push_back(vertex(EdgePoint(a, clockwise)));
        w.Out.push_back(vertex(EdgePoint(b, clockwise)));
    }
}

void AppendImage(const CanvasWalk& w, const Image& image, const RectTransform* rect, float alpha)
{
    // A partly filled image is cut like a bar (from the left or the bottom) or a ring (from the top).
    float fill = glm::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f)
        return;
    glm::vec2 size = rect ? rect->sizeDelta : glm::vec2(100.0f);
    glm::vec2 min = -(rect ? rect->pivot : glm::vec2(0.5f)) * size, max = min + size;
    glm::vec4 uv = w.Atlas.SpriteUv(image.sprite.IsEmpty() ? "White" : image.sprite.Name());
    glm::vec4 color = image.color * image.Tint();
    color.w *= alpha;
    if (image.fillMethod == FillMethod::Radial360 && fill < 1.0f)
    {
        AppendRadial(w, image.Object(), {min, max}, uv, color, fill, image.fillClockwise);
        return;
    }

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
    const bool vertical = image.fillMethod == FillMethod::Vertical;
    const float fillX = vertical ? max.x : min.x + (max.x - min.x) * fill;
    const float fillY = vertical ? min.y + (max.y - min.y) * fill : max.y;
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
            float y0 = ys[j], y1 = ys[j + 1], v0 = vs[j], v1 = vs[j + 1];
            if (y0 >= fillY || y1 <= y0)
                continue;
            if (y1 > fillY)
            {
                v1 = v0 + (v1 - v0) * (fillY - y0) / (y1 - y0);
                y1 = fillY;
            }
            glm::vec3 c[4] = {w.Space.ToCanvas(o, {x0, y0}), w.Space.ToCanvas(o, {x1, y0}),
                              w.Space.ToCanvas(o, {x1, y1}), w.Space.ToCanvas(o, {x0, y1})};
            AppendQuad(w.Out, c, {u0, v1, u1, v0}, color);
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
    for (const GlyphQuad& q : LayoutText(w.Atlas.Font(label.IsBold()), label.Text(), label.DrawnFontSize(),
                                         label.Alignment(), boxWidth))
    {
        glm::vec3 c[4] = {
            w.Space.ToCanvas(o, centre + q.Min), w.Space.ToCanvas(o, centre + glm::vec2(q.Max.x, q.Min.y)),
            w.Space.ToCanvas(o, centre + q.Max), w.Space.ToCanvas(o, centre + glm::vec2(q.Min.x, q.Max.y))};
        AppendQuad(w.Out, c, q.Uv, color);
    }
}

// A camera view is drawn where the walk has got to.
void AppendView(const CanvasWalk& w, const CameraView& view, const RectTransform* rect)
{
    if (!w.Views || !view.camera)
        return;
    glm::vec2 size = rect ? rect->sizeDelta : glm::vec2(100.0f);
    glm::vec2 min = -(rect ? rect->pivot : glm::vec2(0.5f)) * size, max = min + size;
    const SceneObject& o = view.Object();
    CanvasView v{w.Out.size(), glm::vec2(1e9f), glm::vec2(-1e9f), view.camera, view.background};
    for (glm::vec2 corner : {min, glm::vec2(max.x, min.y), max, glm::vec2(min.x, max.y)})
    {
        glm::vec2 c(w.Space.ToCanvas(o, corner));
        v.Min = glm::min(v.Min, c);
        v.Max = glm::max(v.Max, c);
    }
    w.Views->push_back(v);
}

// Parents before children, each object's images, labels and camera views in component order.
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
            else if (part.AsLabel)
                AppendLabel(w, *part.AsLabel, ui->Rect(), alpha);
            else
                AppendView(w, *part.AsView, ui->Rect());
        }
    for (const SceneNode* child : object.Node().Children())
        AppendSubtree(w, child->Object(), alpha);
}

void AppendCanvas(const RenderRegistry& registry, const Canvas& canvas, const TextureAtlas& atlas,
                  std::vector<QuadVertex>& out, std::vector<CanvasView>* views)
{
    const SceneObject& o = canvas.Object();
    const SceneNode* parent = o.Node().Parent();
    float alpha = parent ? registry.GroupAlpha(parent->Object()) : 1.0f;
    const bool world = canvas.renderMode == Canvas::RenderMode::WorldSpace;
    CanvasWalk walk{{o, world}, registry, atlas, out, world ? nullptr : views};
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

void BuildCanvasQuads(const Scene& scene, const TextureAtlas& atlas, std::vector<QuadVertex>& out,
                      std::vector<CanvasView>* views)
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
        AppendCanvas(registry, *canvas, atlas, out, views);
    }
}

void BuildWorldCanvasQuads(const Canvas& canvas, const TextureAtlas& atlas, std::vector<QuadVertex>& out)
{
    AppendCanvas(RenderRegistry::Of(std::as_const(canvas.GetScene())), canvas, atlas, out, nullptr);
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
