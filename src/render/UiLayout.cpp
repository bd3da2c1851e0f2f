#include "render/UiLayout.h"

#include "platform/Canvas.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Image.h"
#include "render/TextureAtlas.h"

void AppendQuad(std::vector<QuadVertex>& out, const glm::vec3 c[4], const glm::vec4& uv, const glm::vec4& color)
{
    const glm::vec2 t[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back({c[i], t[i], color});
}

namespace
{
glm::vec3 ToCanvas(const SceneObject& canvas, const SceneObject& object, glm::vec2 local)
{
    return canvas.Node().InverseTransformPoint(object.Node().TransformPoint(glm::vec3(local, 0.0f)));
}

void AppendImage(const SceneObject& canvas, const Image& image, float alpha, const TextureAtlas& atlas,
                 std::vector<QuadVertex>& out)
{
    glm::vec3 c[4];
    RectCorners(canvas, image.Object(), c);
    glm::vec4 uv = atlas.SpriteUv(image.sprite.IsEmpty() ? "White" : image.sprite.Name());
    // A partly filled image is cut from the left, like a bar.
    float fill = glm::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f)
        return;
    c[1] = c[0] + (c[1] - c[0]) * fill;
    c[2] = c[3] + (c[2] - c[3]) * fill;
    uv.z = uv.x + (uv.z - uv.x) * fill;
    glm::vec4 color = image.color;
    color.w *= alpha;
    AppendQuad(out, c, uv, color);
}

void AppendLabel(const SceneObject& canvas, const TextLabel& label, float alpha, const TextureAtlas& atlas,
                 std::vector<QuadVertex>& out)
{
    if (!atlas.HasFonts() || label.Text().empty())
        return;
    const RectTransform* rect = label.GetComponent<RectTransform>();
    float boxWidth = rect ? rect->Width() : 0.0f;
    glm::vec2 centre = rect ? (glm::vec2(0.5f) - rect->pivot) * rect->sizeDelta : glm::vec2(0.0f);
    glm::vec4 color = label.Color();
    color.w *= alpha;
    for (const GlyphQuad& q : LayoutText(atlas.Font(label.IsBold()), label.Text(), label.FontSize(), label.Alignment(), boxWidth))
    {
        glm::vec3 c[4] = {ToCanvas(canvas, label.Object(), centre + q.Min),
                          ToCanvas(canvas, label.Object(), centre + glm::vec2(q.Max.x, q.Min.y)),
                          ToCanvas(canvas, label.Object(), centre + q.Max),
                          ToCanvas(canvas, label.Object(), centre + glm::vec2(q.Min.x, q.Max.y))};
        AppendQuad(out, c, q.Uv, color);
    }
}

void AppendSubtree(const SceneObject& canvas, const SceneObject& object, float parentAlpha, const TextureAtlas& atlas,
                   std::vector<QuadVertex>& out)
{
    if (!object.ActiveInHierarchy())
        return;
    float alpha = parentAlpha;
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->Enabled())
        alpha *= glm::clamp(group->Alpha(), 0.0f, 1.0f);
    if (alpha <= 0.0f)
        return;
    for (const auto& c : object.Components())
    {
        if (!c->Enabled())
            continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()))
            AppendImage(canvas, *image, alpha, atlas, out);
        else if (const auto* label = dynamic_cast<const TextLabel*>(c.get()))
            AppendLabel(canvas, *label, alpha, atlas, out);
    }
    for (const SceneNode* child : object.Node().Children())
        AppendSubtree(canvas, child->Object(), alpha, atlas, out);
}
} // namespace

void RectCorners(const SceneObject& canvas, const SceneObject& object, glm::vec3 out[4])
{
    const RectTransform* rect = object.GetComponent<RectTransform>();
    glm::vec2 size = rect ? rect->sizeDelta : glm::vec2(100.0f);
    glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
    glm::vec2 min = -pivot * size, max = min + size;
    out[0] = ToCanvas(canvas, object, min);
    out[1] = ToCanvas(canvas, object, {max.x, min.y});
    out[2] = ToCanvas(canvas, object, max);
    out[3] = ToCanvas(canvas, object, {min.x, max.y});
}

void BuildCanvasQuads(const Scene& scene, const TextureAtlas& atlas, std::vector<QuadVertex>& out)
{
    for (const auto& o : scene.Objects())
    {
        const Canvas* canvas = o->GetComponent<Canvas>();
        // Only top-level canvases start a walk; a nested canvas draws as part of its parent's.
        if (!canvas || !canvas->Enabled() || !o->ActiveInHierarchy() || canvas->renderMode == Canvas::RenderMode::WorldSpace)
            continue;
        if (o->Node().Parent() && Canvas::Find(o->Node().Parent()->Object()))
            continue;
        float alpha = o->Node().Parent() ? CanvasGroup::EffectiveAlpha(o->Node().Parent()->Object()) : 1.0f;
        AppendSubtree(*o, *o, alpha, atlas, out);
    }
}

void BuildOverlayQuads(const std::vector<std::string>& lines, const TextureAtlas& atlas, std::vector<QuadVertex>& out)
{
    const float size = 34.0f, lineHeight = 42.0f, left = -520.0f, top = 940.0f;
    const float height = lineHeight * static_cast<float>(lines.size()) + 16.0f;
    glm::vec3 back[4] = {{left - 10, top - height, 0}, {left + 560, top - height, 0}, {left + 560, top + 6, 0}, {left - 10, top + 6, 0}};
    AppendQuad(out, back, atlas.WhiteUv(), {0.0f, 0.0f, 0.0f, 0.6f});
    if (!atlas.HasFonts())
        return;
    float y = top - lineHeight * 0.5f;
    for (const std::string& line : lines)
    {
        for (const GlyphQuad& q : LayoutText(atlas.Font(false), line, size, TextAlignment::Left, 0.0f))
        {
            glm::vec3 c[4] = {{left + q.Min.x, y + q.Min.y, 0}, {left + q.Max.x, y + q.Min.y, 0},
                              {left + q.Max.x, y + q.Max.y, 0}, {left + q.Min.x, y + q.Max.y, 0}};
            AppendQuad(out, c, q.Uv, {0.7f, 1.0f, 0.7f, 1.0f});
        }
        y -= lineHeight;
    }
}
