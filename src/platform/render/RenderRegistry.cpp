/*
 * Keeps two separate records of a scene's drawable components. Add and Remove go through Join and
 * Leave, which append to a typed list or punch a hole in it; List then calls Prepare, which closes
 * holes and sorts before anything is read. The UI record, m_Ui, is keyed by object and put in
 * component order on each change, so Ui, UnderCanvas and GroupAlpha read it without Prepare.
 * Labels enter both records, and canvases are listed by Add but counted by Attach.
 */
#include "platform/render/RenderRegistry.h"

#include "platform/render/CanvasGroup.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CameraView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <limits>

namespace
{
// Fewer holes than this are left for the next read to sweep: a headless game never reads the lists,
// and churning pools must not grow them without end.
constexpr size_t COMPACT_AFTER_HOLES = 32;

// Finds the component's position by a linear search of its object. One that isn't found gets the
// largest 32-bit value, so it sorts last and still fits the low half of the key built in Sort.
uint64_t IndexOn(const Component& c)
{
    const auto& components = c.Object().Components();
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &c)
            return i;
    return std::numeric_limits<uint32_t>::max();
}

template <class P, class F> void SortByComponent(std::vector<P>& items, F of)
{
    std::sort(items.begin(), items.end(),
              [of](const P& a, const P& b) { return IndexOn(of(a)) < IndexOn(of(b)); });
}

// A part must have one pointer set: with neither a view nor an image, the label is dereferenced
// unchecked.
const Component& PartComponent(const RenderRegistry::UiPart& p)
{
    if (p.AsView)
        return *p.AsView;
    return p.AsImage ? static_cast<const Component&>(*p.AsImage) : *p.AsLabel;
}

template <class T> const Component& Itself(const T* c)
{
    return *c;
}

template <class T> void EraseOne(std::vector<T>& items, const T& item)
{
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end())
        items.erase(it);
}
} // namespace

RenderRegistry& RenderRegistry::Of(Scene& scene)
{
    return scene.Service<RenderRegistry>();
}

const RenderRegistry& RenderRegistry::Of(const Scene& scene)
{
    // A const scene can't be given a new service, so readers share this instance. Nothing joins
    // it, so Prepare returns before touching its null m_Scene.
    static const RenderRegistry empty;
    const RenderRegistry* found = scene.FindService<RenderRegistry>();
    return found ? *found : empty;
}

// ---- the typed lists ------------------------------------------------------------------------------

template <class T> void RenderRegistry::Join(T& c)
{
    m_Scene = &c.GetScene();
    Listing<T>& list = std::get<Listing<T>>(m_Lists);
    // The slot is taken before the push, so it is the index of the new entry. The order of 0 is a
    // placeholder until Sort runs.
    m_Slot[&c] = list.Items.size();
    list.Items.push_back({&c, 0});
    m_Unsorted = true;
}

template <class T> void RenderRegistry::Leave(T& c)
{
    auto slot = m_Slot.find(&c);
    if (slot == m_Slot.end())
        return;
    Listing<T>& list = std::get<Listing<T>>(m_Lists);
    // Nulling the entry rather than erasing it keeps the slots of all later entries valid. A
    // component that isn't listed was already ignored above.
    list.Items[slot->second].Item = nullptr;
    m_Slot.erase(slot);
    ++list.Holes;
    m_HasHoles = true;
    // Compacting costs a pass over the list, so it waits until at least half the entries are
    // holes: 40 holes among 100 entries stay, 50 are swept.
    if (list.Holes >= COMPACT_AFTER_HOLES && list.Holes * 2 >= list.Items.size())
        Compact(list);
}

template <class T> void RenderRegistry::Compact(Listing<T>& list) const
{
    if (list.Holes == 0)
        return;
    // The survivors keep their relative order, so a sorted list stays sorted and only the slots
    // need rewriting.
    std::erase_if(list.Items, [](const Entry<T>& e) { return e.Item == nullptr; });
    for (size_t i = 0; i < list.Items.size(); ++i)
        m_Slot[list.Items[i].Item] = i;
    list.Holes = 0;
}

// Needs a list without holes, since each Item is dereferenced; Prepare compacts first for that
// reason.
template <class T> void RenderRegistry::Sort(Listing<T>& list) const
{
    for (Entry<T>& e : list.Items)
    {
        auto rank = m_Rank.find(&e.Item->Object());
        uint64_t object = rank != m_Rank.end() ? rank->second : std::numeric_limits<uint32_t>::max();
        // The object's rank fills the high 32 bits and the component's index the low ones, so
        // objects compare first. Rank 2 with index 3 gives 8589934595, below anything of rank 3.
        e.Order = object << 32 | IndexOn(*e.Item);
    }
    std::sort(list.Items.begin(), list.Items.end(),
              [](const Entry<T>& a, const Entry<T>& b) { return a.Order < b.Order; });
    // Entries have moved, and a stale slot would make Leave null another component's entry.
    for (size_t i = 0; i < list.Items.size(); ++i)
        m_Slot[list.Items[i].Item] = i;
}

// Runs on each List call and changes mutable state although const, so concurrent reads need
// outside locking. Code looping over a list must not add or remove components of that type
// meanwhile: a join can reallocate the vector and a leave can null or shift entries.
void RenderRegistry::Prepare() const
{
    if (m_HasHoles)
    {
        std::apply([this](auto&... list) { (Compact(list), ...); }, m_Lists);
        m_HasHoles = false;
    }
    if (!m_Unsorted)
        return;
    // Every list is ranked afresh together: an object's place in the scene shifts as others before it
    // are destroyed, so orders from different moments would not compare.
    m_Rank.clear();
    uint64_t rank = 0;
    // m_Scene is set here, because m_Unsorted is raised only by Join, which stores the scene
    // first.
    for (const auto& o : m_Scene->Objects())
        m_Rank.emplace(o.get(), rank++);
    std::apply([this](auto&... list) { (Sort(list), ...); }, m_Lists);
    m_Unsorted = false;
}

void RenderRegistry::Add(MeshRenderer& c)
{
    Join(c);
}
void RenderRegistry::Remove(MeshRenderer& c)
{
    Leave(c);
}
void RenderRegistry::Add(SpriteRenderer& c)
{
    Join(c);
}
void RenderRegistry::Remove(SpriteRenderer& c)
{
    Leave(c);
}
void RenderRegistry::Add(LineRenderer& c)
{
    Join(c);
}
void RenderRegistry::Remove(LineRenderer& c)
{
    Leave(c);
}
void RenderRegistry::Add(ParticleEffect& c)
{
    Join(c);
}
void RenderRegistry::Remove(ParticleEffect& c)
{
    Leave(c);
}
void RenderRegistry::Add(Camera& c)
{
    Join(c);
}
void RenderRegistry::Remove(Camera& c)
{
    Leave(c);
}
void RenderRegistry::Add(Canvas& c)
{
    Join(c);
}
void RenderRegistry::Remove(Canvas& c)
{
    Leave(c);
}
void RenderRegistry::Add(RenderSettings& c)
{
    Join(c);
}
void RenderRegistry::Remove(RenderSettings& c)
{
    Leave(c);
}
void RenderRegistry::Add(ContactShadow& c)
{
    Join(c);
}
void RenderRegistry::Remove(ContactShadow& c)
{
    Leave(c);
}

Camera* RenderRegistry::MainCamera() const
{
    // Tags change without notice, so they are read here; there are only ever a few cameras.
    for (const Entry<Camera>& e : List<Camera>())
        if (e.Item->Enabled() && e.Item->Object().ActiveInHierarchy() &&
            e.Item->Object().CompareTag(Camera::MAIN_CAMERA_TAG))
            return e.Item;
    return nullptr;
}

RenderSettings* RenderRegistry::Settings() const
{
    for (const Entry<RenderSettings>& e : List<RenderSettings>())
        if (e.Item->Enabled() && e.Item->Object().ActiveInHierarchy())
            return e.Item;
    return nullptr;
}

// ---- what objects show on a canvas ----------------------------------------------------------------

float RenderRegistry::UiObject::Faded(float alpha) const
{
    // Each group is clamped before multiplying, so none can brighten: 0.8 through groups of 0.5
    // and 1.5 gives 0.4.
    for (const CanvasGroup* g : Groups)
        alpha *= std::clamp(g->Alpha(), 0.0f, 1.0f);
    return alpha;
}

// Creates an empty entry when the object has none, which is why the removing methods end with
// Forget.
RenderRegistry::UiObject& RenderRegistry::UiOf(const Component& c)
{
    return m_Ui[&c.Object()];
}

// Drops the entry once nothing is left in it, so Ui returns null again. Keys are raw addresses,
// and a leftover entry could be picked up by a later object at the same address.
void RenderRegistry::Forget(const SceneObject& object)
{
    auto it = m_Ui.find(&object);
    if (it != m_Ui.end() && it->second.Parts.empty() && it->second.Groups.empty() &&
        it->second.Rects.empty() && it->second.Canvases == 0)
        m_Ui.erase(it);
}

void RenderRegistry::Add(TextLabel& c)
{
    Join(c);
    UiObject& ui = UiOf(c);
    ui.Parts.push_back({nullptr, &c});
    // Sorted at once because Ui hands out the parts as they stand. Components can be enabled in
    // any order, so appending alone would not give component order.
    SortByComponent(ui.Parts, PartComponent);
}

void RenderRegistry::Remove(TextLabel& c)
{
    Leave(c);
    UiObject& ui = UiOf(c);
    std::erase_if(ui.Parts, [&c](const UiPart& p) { return p.AsLabel == &c; });
    Forget(c.Object());
}

void RenderRegistry::Add(const Image& c)
{
    UiObject& ui = UiOf(c);
    ui.Parts.push_back({&c, nullptr});
    SortByComponent(ui.Parts, PartComponent);
}

void RenderRegistry::Remove(const Image& c)
{
    UiObject& ui = UiOf(c);
    std::erase_if(ui.Parts, [&c](const UiPart& p) { return p.AsImage == &c; });
    Forget(c.Object());
}

void RenderRegistry::Add(const CameraView& c)
{
    UiObject& ui = UiOf(c);
    ui.Parts.push_back({nullptr, nullptr, &c});
    SortByComponent(ui.Parts, PartComponent);
}

void RenderRegistry::Remove(const CameraView& c)
{
    UiObject& ui = UiOf(c);
    std::erase_if(ui.Parts, [&c](const UiPart& p) { return p.AsView == &c; });
    Forget(c.Object());
}

void RenderRegistry::Add(const CanvasGroup& c)
{
    UiObject& ui = UiOf(c);
    ui.Groups.push_back(&c);
    SortByComponent(ui.Groups, Itself<CanvasGroup>);
}

void RenderRegistry::Remove(const CanvasGroup& c)
{
    EraseOne(UiOf(c).Groups, &c);
    Forget(c.Object());
}

void RenderRegistry::Attach(const RectTransform& c)
{
    UiObject& ui = UiOf(c);
    ui.Rects.push_back(&c);
    // The order matters here: Rect() returns the front entry, which must be the object's first
    // rectangle whichever was attached first.
    SortByComponent(ui.Rects, Itself<RectTransform>);
}

void RenderRegistry::Detach(const RectTransform& c)
{
    EraseOne(UiOf(c).Rects, &c);
    Forget(c.Object());
}

void RenderRegistry::Attach(const Canvas& c)
{
    // A count rather than a flag, so detaching one of two canvases leaves the object marked. Calls
    // must pair up, or the count never returns to 0 and Forget keeps the entry.
    ++UiOf(c).Canvases;
}

void RenderRegistry::Detach(const Canvas& c)
{
    --UiOf(c).Canvases;
    Forget(c.Object());
}

const RenderRegistry::UiObject* RenderRegistry::Ui(const SceneObject& object) const
{
    auto it = m_Ui.find(&object);
    return it == m_Ui.end() ? nullptr : &it->second;
}

// Starts at the object itself and climbs to the root, reading parents afresh so that reparenting
// needs no notice.
bool RenderRegistry::UnderCanvas(const SceneObject& object) const
{
    for (const SceneNode* n = &object.Node(); n; n = n->Parent())
        if (const UiObject* ui = Ui(n->Object()); ui && ui->Canvases > 0)
            return true;
    return false;
}

// Groups multiply up the chain: 0.5 on the object and 0.5 on its parent give 0.25.
float RenderRegistry::GroupAlpha(const SceneObject& object) const
{
    float alpha = 1.0f;
    for (const SceneNode* n = &object.Node(); n; n = n->Parent())
        if (const UiObject* ui = Ui(n->Object()))
            alpha = ui->Faded(alpha);
    return alpha;
}
