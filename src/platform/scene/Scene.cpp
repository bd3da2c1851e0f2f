/*
 * Runs the life of a scene's objects: building, waking, ticking and destroying them. Objects start
 * unbuilt, with no handler run; BringToLife marks them live and RefreshActive turns flag changes
 * into handler calls, which also put components on the tick lists and the start queue. Each tick
 * phase flushes that queue, then walks its own list. Destruction runs the handlers at once but
 * moves the memory to graveyards, so loops further up the stack keep valid pointers until EndFrame
 * frees it. StageInstall fills a separate container, which CommitInstall adopts and DiscardUnbuilt
 * drops.
 */
#include "platform/scene/Scene.h"

#include "platform/core/Engine.h"
#include "platform/data/SceneInstaller.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>
#include <utility>

// Redirects a reference into the copied tree to its copy. Anything outside the tree is returned
// unchanged, so the copy shares it with the original; null comes back as null.
SceneObject* CopyContext::Map(SceneObject* original) const
{
    auto it = Objects.find(original);
    return it == Objects.end() ? original : it->second;
}

Component* CopyContext::Map(Component* original) const
{
    auto it = Components.find(original);
    return it == Components.end() ? original : it->second;
}

Scene::Scene(Engine& engine) : m_Engine(engine), m_Container(std::make_unique<DiContainer>()) {}

Scene::~Scene()
{
    // Roots are enough, since RunDestroyHandlers takes the whole subtree. They are gathered first
    // because burying changes m_Objects. The handlers run here, while the scene's members still
    // exist.
    std::vector<SceneObject*> roots;
    for (const auto& o : m_Objects)
        if (!o->Node().Parent())
            roots.push_back(o.get());
    DestroyNow(roots);
    m_Graveyard.clear();
    m_ComponentGraveyard.clear();
}

// ---- building and copying -------------------------------------------------------------------------

SceneObject& Scene::CreateUnbuiltObject(std::string name, SceneNode* parent, bool isTemplate)
{
    // The list owns objects through pointers, so references to them survive its growth. Appending
    // also makes creation order the scene order that Find and the installers follow.
    m_Objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& object = *m_Objects.back();
    object.m_IsTemplate = isTemplate;
    if (parent)
        object.Node().SetParent(parent, false);
    return object;
}

Component& Scene::AddUnbuiltComponent(SceneObject& object, std::unique_ptr<Component> component)
{
    return object.Attach(std::move(component));
}

SceneObject& Scene::CreateObject(std::string name, SceneNode* parent)
{
    SceneObject& object = CreateUnbuiltObject(std::move(name), parent, false);
    BringToLife({&object});
    return object;
}

// Builds the objects and empty components of the copy, parent before children, and records each
// pair in `context` and `copies`. Field values wait for Instantiate, as they may refer to parts
// not cloned yet. The copy is never itself a template, so copying a template gives an object that
// can become active.
SceneObject& Scene::CloneTree(const SceneObject& original, SceneNode* parent, CopyContext& context,
                              std::vector<std::pair<const Component*, Component*>>& copies)
{
    SceneObject& copy = CreateUnbuiltObject(original.Name(), parent, false);
    copy.m_Tag = original.m_Tag;
    copy.m_ActiveSelf = original.m_ActiveSelf;
    copy.Node().SetLocalPosition(original.Node().LocalPosition());
    copy.Node().SetLocalRotation(original.Node().LocalRotation());
    copy.Node().SetLocalScale(original.Node().LocalScale());
    context.Objects[&original] = &copy;
    for (const auto& c : original.Components())
    {
        if (c->m_Destroyed)
            continue;
        Component& made = copy.Attach(c->Type().CreateComponent());
        made.m_Enabled = c->m_Enabled;
        context.Components[c.get()] = &made;
        copies.emplace_back(c.get(), &made);
    }
    for (const SceneNode* child : original.Node().Children())
        CloneTree(child->Object(), &copy.Node(), context, copies);
    return copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneNode* parent)
{
    CopyContext context;
    std::vector<std::pair<const Component*, Component*>> copies;
    // The tree must be complete before any field is copied: if a component on the root refers to
    // one on a child, Map finds the child's copy only once it exists. Injection comes next and
    // BringToLife last, so that Awake sees both fields and injected values.
    SceneObject& root = CloneTree(original, parent, context, copies);
    for (auto& [from, to] : copies)
        from->Type().CopyFields(*from, *to, context);
    if (m_Installed)
        for (auto& pair : copies)
            m_Container->InjectInto(*pair.second);
    BringToLife({&root});
    return root;
}

// Gathers bindings for the objects that are not live yet, in a container of its own, so
// m_Container keeps serving the running scene. If an installer or an injection throws, those
// objects stay unbuilt and DiscardUnbuilt can remove them.
void Scene::StageInstall()
{
    std::vector<SceneObject*> fresh;
    for (const auto& o : m_Objects)
        if (!o->m_Live)
            fresh.push_back(o.get());
    m_Staged = std::make_unique<DiContainer>();
    // While this is set, Camera::Main searches the unbuilt objects; it must be cleared on both
    // ways out.
    m_Installing = true;
    try
    {
        // Every installer runs before the first injection, so a component can receive a binding
        // made by an installer that comes later in the list.
        for (SceneObject* o : fresh)
            for (const auto& c : o->Components())
                if (auto* installer = dynamic_cast<SceneInstaller*>(c.get()); installer && !o->IsTemplate())
                    installer->InstallBindings();
        for (SceneObject* o : fresh)
        {
            // Being under a template counts as well, hence the walk up to the root. Parts of a
            // template are injected when Instantiate copies them.
            bool inTemplate = false;
            for (const SceneNode* n = &o->Node(); n; n = n->Parent())
                inTemplate |= n->Object().IsTemplate();
            if (!inTemplate)
                for (const auto& c : o->Components())
                    m_Staged->InjectInto(*c);
        }
    }
    catch (...)
    {
        m_Installing = false;
        throw;
    }
    m_Installing = false;
}

// Needs a StageInstall that succeeded, since m_Staged is moved away here. It must also follow
// Unload, which would otherwise clear the new container.
void Scene::CommitInstall()
{
    m_Container = std::move(m_Staged);
    m_Installed = true;
}

// Lists a parent before its children; RefreshActive depends on that order.
void Scene::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const
{
    out.push_back(&root);
    for (SceneNode* child : root.Node().Children())
        CollectSubtree(child->Object(), out);
}

// Marks all roots and their subtrees live before any handler runs, so a handler under the first
// root already finds the later roots live.
void Scene::BringToLife(const std::vector<SceneObject*>& roots)
{
    for (SceneObject* root : roots)
    {
        std::vector<SceneObject*> subtree;
        CollectSubtree(*root, subtree);
        for (SceneObject* o : subtree)
            o->m_Live = true;
    }
    for (SceneObject* root : roots)
        RefreshActive(*root);
}

// ---- activation -----------------------------------------------------------------------------------

void Scene::RefreshActive(SceneObject& root)
{
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<SceneObject*> woke, slept;
    for (SceneObject* o : subtree)
    {
        const SceneNode* parent = o->Node().Parent();
        // The parent's flag is already up to date, because parents come first in `subtree`. If a
        // parent is switched off, its child computes inactive in the same pass even though its own
        // m_ActiveSelf is still true.
        bool parentActive = parent ? parent->Object().m_ActiveInHierarchy : true;
        bool active = o->m_Live && !o->m_Destroyed && !o->m_IsTemplate && o->m_ActiveSelf && parentActive;
        if (active != o->m_ActiveInHierarchy)
            (active ? woke : slept).push_back(o);
        o->m_ActiveInHierarchy = active;
    }
    // Handlers run after every flag is set; each checks the state again, as a handler may change it.
    for (SceneObject* o : slept)
        for (size_t i = 0; i < o->m_Components.size(); ++i)
        {
            Component& c = *o->m_Components[i];
            // Called for disabled components too, since DisableComponent returns early for those
            // and their routines must stop as well.
            m_Routines.StopAll(&c);
            DisableComponent(c);
        }
    for (SceneObject* o : woke)
        for (size_t i = 0; i < o->m_Components.size() && o->m_ActiveInHierarchy; ++i)
            Awaken(*o->m_Components[i]);
}

// Awake runs even for a disabled component, as long as its object is active; only OnEnable depends
// on m_Enabled.
void Scene::Awaken(Component& c)
{
    if (c.m_Destroyed || !c.Object().m_ActiveInHierarchy)
        return;
    if (!c.m_Awoken)
    {
        // Set before the call, so that a handler which toggles the component from inside Awake
        // does not run Awake again.
        c.m_Awoken = true;
        c.Awake();
    }
    // Awake may have disabled the component, deactivated its object or destroyed it, so all three
    // are checked again.
    if (c.m_Enabled && c.Object().m_ActiveInHierarchy && !c.m_Destroyed)
        EnableComponent(c);
}

void Scene::EnableComponent(Component& c)
{
    // If Awake switches the component off and on again, the inner call has already enabled it, and
    // the outer Awaken stops here without a second OnEnable.
    if (c.m_EnabledOnActive)
        return;
    c.m_EnabledOnActive = true;
    // Lists and start queue are filled before OnEnable, so a component that disables itself in
    // OnEnable is taken off the lists again by DisableComponent.
    AddTicks(c);
    if (!c.m_Started && !c.m_StartQueued)
    {
        c.m_StartQueued = true;
        m_StartQueue.push_back(&c);
    }
    c.OnEnable();
}

// A waiting start queue entry is left in place: FlushStarts skips it and clears m_StartQueued, so
// the next enable queues the component again.
void Scene::DisableComponent(Component& c)
{
    if (!c.m_EnabledOnActive)
        return;
    c.m_EnabledOnActive = false;
    RemoveTicks(c);
    c.OnDisable();
}

// On an inactive object only the flag changes; Awaken reads it when the object wakes.
void Scene::OnComponentEnabledChanged(Component& c)
{
    if (!c.Object().m_ActiveInHierarchy || c.m_Destroyed)
        return;
    if (c.m_Enabled)
        Awaken(c);
    else
        DisableComponent(c);
}

// ---- per-frame lists ------------------------------------------------------------------------------

void Scene::AddTicks(Component& c)
{
    // Bit n stands for list n: a mask of 5 (binary 101) puts the component on Fixed and Late. A
    // non-negative index means it is already listed.
    const uint8_t mask = c.Type().TickMask;
    for (int list = 0; list < TICK_LISTS; ++list)
        if ((mask & (1 << list)) && c.m_TickIndex[list] < 0)
        {
            c.m_TickIndex[list] = static_cast<int>(m_Ticks[list].size());
            m_Ticks[list].push_back(&c);
        }
}

void Scene::RemoveTicks(Component& c)
{
    for (int list = 0; list < TICK_LISTS; ++list)
    {
        int index = c.m_TickIndex[list];
        if (index < 0)
            continue;
        // Leaves a hole instead of erasing, because a walk may be in progress and the stored
        // indices of the other components must stay right.
        m_Ticks[list][index] = nullptr;
        m_TickHoles[list] = true;
        c.m_TickIndex[list] = -1;
    }
}

// Must not run during a walk of the same list, as it shifts entries. Order is kept: [A, null, C]
// becomes [A, C], and C's index goes from 2 to 1.
void Scene::CompactTicks(int list)
{
    if (!m_TickHoles[list])
        return;
    auto& ticks = m_Ticks[list];
    std::erase(ticks, nullptr);
    for (size_t i = 0; i < ticks.size(); ++i)
        ticks[i]->m_TickIndex[list] = static_cast<int>(i);
    m_TickHoles[list] = false;
}

void Scene::FlushStarts()
{
    // A Start may enable more components; they start in the same flush.
    for (size_t i = 0; i < m_StartQueue.size(); ++i)
    {
        Component* c = m_StartQueue[i];
        // Bury and DestroyComponentNow null out entries rather than erase them, which keeps `i`
        // right when a Start destroys something.
        if (!c)
            continue;
        c->m_StartQueued = false;
        if (c->m_EnabledOnActive && !c->m_Started && !c->m_Destroyed)
        {
            // Set before the call, so disabling and enabling again from inside Start does not
            // queue a second one.
            c->m_Started = true;
            c->Start();
        }
    }
    m_StartQueue.clear();
}

namespace
{
// How far ahead of the handler it calls a walk asks for a component's two first lines. Its node is
// left to the hardware: asking for it too (through the component) cost five instructions per handler
// for about a tenth of the time at 100,000 components, and nothing below that.
constexpr size_t PREFETCH_COMPONENT = 32;
} // namespace

template <class F> void Scene::RunTickList(TickList which, F&& call)
{
    FlushStarts();
    const int list = static_cast<int>(which);
    auto& ticks = m_Ticks[list];
    const size_t count = ticks.size(); // components enabled during the pass tick from the next one
    // With 100 entries this is 68: the loop's last early request, at i = 67, is for entry 99. With
    // 32 entries or fewer it is 0 and the second loop does all the work.
    const size_t prefetched = count > PREFETCH_COMPONENT ? count - PREFETCH_COMPONENT : 0;
    // Everything below `count` was on the list when the flush above started it; whatever a handler
    // enables lands past `count`, and whatever it disables leaves a hole.
    auto tick = [&](size_t i)
    {
        Component* c = ticks[i];
        assert(!c || c->m_Started);
        if (c)
            call(*c);
    };
    size_t i = 0;
    for (; i < prefetched; ++i)
    {
        // Handlers are short and each touches memory of its own: without asking early, a large scene
        // waits on memory once per component. Entries are read afresh, after the handlers before them
        // ran, so a hole a handler left is never followed (asking for address 0 is harmless); memory
        // stays valid until the frame ends. Written out here: the compiler drops a call whose only
        // effect is a prefetch.
        const char* component = reinterpret_cast<const char*>(ticks[i + PREFETCH_COMPONENT]);
        __builtin_prefetch(component);
        __builtin_prefetch(component + 64);
        tick(i);
    }
    for (; i < count; ++i)
        tick(i);
    // Only now is the walk over and closing the holes harmless to it.
    CompactTicks(list);
}

void Scene::FixedStep(float fixedDeltaTime)
{
    RunTickList(TickList::Fixed, [](Component& c) { c.FixedUpdate(); });
    if (m_Physics)
        m_Physics->Step(fixedDeltaTime);
}

void Scene::UpdatePhase()
{
    RunTickList(TickList::Update, [](Component& c) { c.Update(); });
}

void Scene::LatePhase()
{
    RunTickList(TickList::Late, [](Component& c) { c.LateUpdate(); });
}

// Gathers the receivers first, as a handler may create or destroy objects. One destroyed meanwhile
// is skipped, but one merely disabled meanwhile is still told.
void Scene::NotifyPause(bool paused)
{
    std::vector<Component*> awake;
    for (const auto& o : m_Objects)
        if (o->ActiveInHierarchy())
            for (const auto& c : o->Components())
                if (c->m_EnabledOnActive)
                    awake.push_back(c.get());
    for (Component* c : awake)
        if (!c->m_Destroyed)
            c->OnApplicationPause(paused);
}

// ---- destruction ----------------------------------------------------------------------------------

// From here on its handles read as gone, and with them the subscriptions and routines it held.
void Scene::MarkDestroyed(SceneObject& object)
{
    object.m_Destroyed = true;
    m_Engine.Handles().Remove(object.m_Id);
}

void Scene::MarkDestroyed(Component& component)
{
    component.m_Destroyed = true;
    m_Engine.Handles().Remove(component.m_Id);
}

// Only queues; the object keeps working until EndFrame. Queuing it twice is harmless, because
// RunDestroyHandlers returns once it is marked.
void Scene::Destroy(SceneObject& object)
{
    if (!object.m_Destroyed)
        m_PendingDestroy.push_back(&object);
}

void Scene::Destroy(Component& component)
{
    if (!component.m_Destroyed)
        m_PendingComponentDestroy.push_back(&component);
}

// The handlers run before this returns, but the memory stays in the graveyard.
void Scene::DestroyImmediate(SceneObject& object)
{
    DestroyNow(object);
}

void Scene::DestroyNow(SceneObject& object)
{
    std::vector<SceneObject*> buried;
    RunDestroyHandlers(object, buried);
    Bury(buried);
}

// Many at once: the scene's object list is compacted once, not once per object.
void Scene::DestroyNow(const std::vector<SceneObject*>& objects)
{
    std::vector<SceneObject*> buried;
    for (SceneObject* o : objects)
        RunDestroyHandlers(*o, buried);
    Bury(buried);
}

// Works in three passes over the subtree: mark every object, disable every component, then send
// OnDestroy. Marking first makes a nested destroy of any of these objects return at once, and
// every OnDisable runs before the first OnDestroy of the subtree.
void Scene::RunDestroyHandlers(SceneObject& object, std::vector<SceneObject*>& buried)
{
    if (object.m_Destroyed)
        return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    for (SceneObject* o : subtree)
    {
        MarkDestroyed(*o);
        o->m_ActiveInHierarchy = false;
    }
    for (SceneObject* o : subtree)
        for (size_t i = 0; i < o->m_Components.size(); ++i)
        {
            m_Routines.StopAll(o->m_Components[i].get());
            DisableComponent(*o->m_Components[i]);
        }
    for (SceneObject* o : subtree)
        for (size_t i = 0; i < o->m_Components.size(); ++i)
        {
            Component& c = *o->m_Components[i];
            // Read before marking. A component that an earlier handler already destroyed has had
            // its OnDestroy and must not get another.
            bool awoken = c.m_Awoken && !c.m_Destroyed;
            MarkDestroyed(c);
            if (awoken)
                c.OnDestroy();
        }
    // Takes the subtree away from a surviving parent, which would otherwise still list it as a
    // child.
    object.Node().SetParent(nullptr, true);
    buried.insert(buried.end(), subtree.begin(), subtree.end());
}

// Moves ownership to the graveyard without freeing anything. Start queue entries are nulled, as
// they would dangle once the graveyard is cleared; the moved-from slots in m_Objects are null and
// are erased together.
void Scene::Bury(const std::vector<SceneObject*>& objects)
{
    std::unordered_set<SceneObject*> dead(objects.begin(), objects.end());
    for (Component*& queued : m_StartQueue)
        if (queued && dead.count(&queued->Object()))
            queued = nullptr;
    for (auto& o : m_Objects)
        if (dead.count(o.get()))
            m_Graveyard.push_back(std::move(o));
    std::erase(m_Objects, nullptr);
}

void Scene::DestroyComponentNow(Component& c)
{
    if (c.m_Destroyed)
        return;
    m_Routines.StopAll(&c);
    DisableComponent(c);
    bool awoken = c.m_Awoken;
    MarkDestroyed(c);
    if (awoken)
        c.OnDestroy();
    // Nulled rather than erased, since FlushStarts may be walking the queue.
    std::replace(m_StartQueue.begin(), m_StartQueue.end(), &c, static_cast<Component*>(nullptr));
    auto& list = c.Object().m_Components;
    for (auto& owned : list)
        if (owned.get() == &c)
            m_ComponentGraveyard.push_back(std::move(owned));
    std::erase(list, nullptr);
}

// Each round takes both queues whole, so handlers add to fresh vectors and not to the ones being
// walked. Memory is freed only after the last round, because a later round may still hold pointers
// to something destroyed in an earlier one.
void Scene::EndFrame()
{
    // Destroying may queue more destruction (OnDestroy handlers); drain until quiet.
    while (!m_PendingDestroy.empty() || !m_PendingComponentDestroy.empty())
    {
        auto components = std::exchange(m_PendingComponentDestroy, {});
        for (Component* c : components)
            DestroyComponentNow(*c);
        DestroyNow(std::exchange(m_PendingDestroy, {}));
    }
    m_Graveyard.clear();
    m_ComponentGraveyard.clear();
}

// Drops objects that never went live, such as those left by a failed install. None has been awake,
// so no handler is called. All are detached before they are freed, and m_Container is left as it
// was.
void Scene::DiscardUnbuilt()
{
    std::vector<SceneObject*> unbuilt;
    for (const auto& o : m_Objects)
        if (!o->m_Live)
            unbuilt.push_back(o.get());
    for (SceneObject* o : unbuilt)
    {
        MarkDestroyed(*o);
        for (const auto& c : o->m_Components)
            MarkDestroyed(*c);
    }
    for (SceneObject* o : unbuilt)
        o->Node().SetParent(nullptr, false);
    Bury(unbuilt);
    m_Graveyard.clear();
    m_Staged.reset();
}

// Kept components hear of the unload before anything is destroyed, even disabled ones, provided
// they have been awake. Roots that are not live yet are left alone, so a scene already built
// beside this one survives.
void Scene::Unload()
{
    std::vector<Component*> kept;
    for (const auto& o : m_Objects)
        if (o->m_Live && !o->m_Destroyed && o->KeepsAcrossLoads())
            for (const auto& c : o->Components())
                if (c->m_Awoken && !c->m_Destroyed)
                    kept.push_back(c.get());
    for (Component* c : kept)
        if (!c->m_Destroyed)
            c->OnSceneUnload();
    std::vector<SceneObject*> roots;
    for (const auto& o : m_Objects)
        if (!o->Node().Parent() && o->m_Live && !o->KeepsAcrossLoads())
            roots.push_back(o.get());
    DestroyNow(roots);
    // Cleared after the destroy handlers have run. With m_Installed false, Instantiate skips
    // injection until the next CommitInstall.
    m_Container->Clear();
    m_Installed = false;
}

// Scans in scene order and returns the first active match, so among equal names the oldest object
// wins; inactive objects are not found.
SceneObject* Scene::Find(std::string_view name) const
{
    for (const auto& o : m_Objects)
        if (o->ActiveInHierarchy() && o->Name() == name)
            return o.get();
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const
{
    for (const auto& o : m_Objects)
        if (o->ActiveInHierarchy() && o->Tag() == tag)
            return o.get();
    return nullptr;
}
