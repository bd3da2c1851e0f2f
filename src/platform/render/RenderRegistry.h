#pragma once
// What the renderer draws and reads, listed per scene so that drawing a frame never searches the scene.
//
// A listed component joins in its OnEnable and leaves in its OnDisable, so a list holds exactly the
// components enabled on active objects (destroying a component disables it first). A subclass that
// overrides those handlers calls the base version. Each list is in scene order: the order of
// Scene::Objects(), then of the components on one object. The renderer's stable sorts break ties by
// it, so a frame looks the same whatever order things were switched on in. Joining only marks the
// lists unsorted; they are put in order the next time they are read.
//
// The canvas draws in hierarchy order, which a list cannot follow (a node changes parent without
// telling anyone), so the UI layout still walks the nodes under each canvas and asks here what each
// object shows: its images and labels, its canvas groups, its rectangle and whether it holds a canvas.
//
// One per scene (Scene::Service), living as long as the scene.

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

class Camera;
class CameraView;
class Canvas;
class CanvasGroup;
class Component;
class ContactShadow;
class Image;
class LineRenderer;
class MeshRenderer;
class ParticleEffect;
class RectTransform;
class RenderSettings;
class Scene;
class SceneObject;
class SpriteRenderer;
class TextLabel;

class RenderRegistry
{
  public:
    template <class T> struct Entry
    {
        T* Item;
        uint64_t Order; // its place in scene order; comparable across lists
    };

    // What one object shows on a canvas.
    struct UiPart
    {
        const Image* AsImage = nullptr; // one of the three is set
        const TextLabel* AsLabel = nullptr;
        const CameraView* AsView = nullptr;
    };
    struct UiObject
    {
        std::vector<UiPart> Parts;               // enabled images and labels, in component order
        std::vector<const CanvasGroup*> Groups;  // enabled canvas groups, in component order
        std::vector<const RectTransform*> Rects; // from Awake to OnDestroy, in component order
        int Canvases = 0;                        // canvases from Awake to OnDestroy, enabled or not

        // The rectangle the object is laid out in (the first, as GetComponent finds it), or null.
        const RectTransform* Rect() const { return Rects.empty() ? nullptr : Rects.front(); }
        // `alpha` times each enabled group's alpha, clamped to 0..1.
        float Faded(float alpha) const;
    };

    RenderRegistry() = default;
    RenderRegistry(const RenderRegistry&) = delete;
    RenderRegistry& operator=(const RenderRegistry&) = delete;

    static RenderRegistry& Of(Scene& scene);
    // For readers: an empty registry when nothing in the scene has joined yet.
    static const RenderRegistry& Of(const Scene& scene);

    // Joining and leaving, from the components' OnEnable and OnDisable (the scene calls them in pairs).
    // Images, labels and canvas groups also describe their object for the UI walk.
    void Add(MeshRenderer& c);
    void Remove(MeshRenderer& c);
    void Add(SpriteRenderer& c);
    void Remove(SpriteRenderer& c);
    void Add(LineRenderer& c);
    void Remove(LineRenderer& c);
    void Add(ParticleEffect& c);
    void Remove(ParticleEffect& c);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Canvas& c);
    void Remove(Canvas& c);
    void Add(RenderSettings& c);
    void Remove(RenderSettings& c);
    void Add(ContactShadow& c);
    void Remove(ContactShadow& c);
    void Add(TextLabel& c);
    void Remove(TextLabel& c);
    void Add(const Image& c);
    void Remove(const Image& c);
    void Add(const CameraView& c);
    void Remove(const CameraView& c);
    void Add(const CanvasGroup& c);
    void Remove(const CanvasGroup& c);
    // From Awake to OnDestroy: a rectangle gives its object's size and a canvas makes what is under it UI
    // whether or not they are enabled.
    void Attach(const RectTransform& c);
    void Detach(const RectTransform& c);
    void Attach(const Canvas& c);
    void Detach(const Canvas& c);

    // Mesh, sprite and line renderers, particle effects, text labels (world and canvas ones), cameras,
    // canvases, render settings and contact shadows, in scene order.
    template <class T> const std::vector<Entry<T>>& List() const
    {
        Prepare();
        return std::get<Listing<T>>(m_Lists).Items;
    }

    // The first listed camera on an object tagged "MainCamera" (see Camera::Main), or null.
    Camera* MainCamera() const;
    // The first listed render settings, or null.
    RenderSettings* Settings() const;

    // What `object` shows on a canvas, or null when nothing.
    const UiObject* Ui(const SceneObject& object) const;
    // Whether the object or one of its parents holds a canvas (enabled or not), as Canvas::Find tells.
    bool UnderCanvas(const SceneObject& object) const;
    // The product of the group alphas of the object and its parents (1 with none).
    float GroupAlpha(const SceneObject& object) const;

  private:
    template <class T> struct Listing
    {
        Listing() : Holes(0) {} // not a member initialiser: the tuple needs it before this class is complete
        std::vector<Entry<T>> Items; // a left component leaves a hole (null) until compacted
        size_t Holes;
    };

    template <class T> void Join(T& c);
    template <class T> void Leave(T& c);
    template <class T> void Compact(Listing<T>& list) const;
    template <class T> void Sort(Listing<T>& list) const;
    void Prepare() const;
    UiObject& UiOf(const Component& c);
    void Forget(const SceneObject& object);

    const Scene* m_Scene = nullptr;
    mutable std::tuple<Listing<MeshRenderer>, Listing<SpriteRenderer>, Listing<LineRenderer>,
                       Listing<ParticleEffect>, Listing<TextLabel>, Listing<Camera>, Listing<Canvas>,
                       Listing<RenderSettings>, Listing<ContactShadow>>
        m_Lists;
    mutable std::unordered_map<const Component*, size_t> m_Slot;     // where each listed component is
    mutable std::unordered_map<const SceneObject*, uint64_t> m_Rank; // scratch for sorting
    mutable bool m_Unsorted = false;
    mutable bool m_HasHoles = false;
    std::unordered_map<const SceneObject*, UiObject> m_Ui;
};
