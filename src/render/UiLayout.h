#pragma once
// The canvas, laid out: every shown image and label under each screen-space canvas becomes quads in
// canvas units (1080 x 1920, origin at the centre, y up), parents before children, in scene order, with
// the alpha of their canvas groups.

#include "render/FrameData.h"

#include <string>
#include <vector>

class Canvas;
class Scene;
class SceneObject;
class TextureAtlas;
struct FontMetrics;

// Canvas-space corners of an object's rectangle (bottom-left, bottom-right, top-right, top-left), from
// its RectTransform (size and pivot) or a 100 x 100 box, posed by the nodes between it and the canvas.
void RectCorners(const SceneObject& canvas, const SceneObject& object, glm::vec3 out[4]);

// Camera views on the canvases go to `views` (when given) with the vertex they are drawn after.
void BuildCanvasQuads(const Scene& scene, const TextureAtlas& atlas, std::vector<QuadVertex>& out,
                      std::vector<CanvasView>* views = nullptr);
// The same for one world-space canvas, in world units: canvas units scaled and posed by its node.
void BuildWorldCanvasQuads(const Canvas& canvas, const TextureAtlas& atlas, std::vector<QuadVertex>& out);

// Lines of small text at the top-left of the canvas on a dark backing (the stats overlay).
void BuildOverlayQuads(const std::vector<std::string>& lines, const TextureAtlas& atlas,
                       std::vector<QuadVertex>& out);
