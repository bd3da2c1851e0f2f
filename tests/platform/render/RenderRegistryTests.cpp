// The scene's render lists: they hold exactly what is enabled on active objects, in scene order whatever
// order things joined in, and the main camera they keep is the one the scene's rule names.

#include "support/TestEngine.h"

#include "platform/core/PlatformTypes.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Compares the registry's render lists and main camera with what the scene itself holds, after
// objects and components have been enabled, moved between states, added or destroyed in many
// orders. Snapshot turns a whole registry into lines of text, so one comparison shows both missing
// and surplus entries. The camera tests instead set the registry beside a plain search of the
// scene. Each test, and each round of the loops that load a scene, uses an engine of its own.
class RenderRegistryTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { RegisterPlatformTypes(); }
};

// Gives "MeshRenderer:Mesh" for a MeshRenderer on the object "Mesh"; the expected lists are
// written in this form.
std::string Name(const Component& c)
{
    return c.TypeName() + ":" + c.Object().Name();
}

// Every list in list order, then what each object of the scene shows on a canvas.
std::vector<std::string> Snapshot(const Scene& scene)
{
    const RenderRegistry& r = RenderRegistry::Of(scene);
    std::vector<std::string> out;
    // A generic lambda, so one body serves lists of different component types as long as their
    // entries have an Item pointer.
    auto add = [&out](const auto& list)
    {
        for (const auto& e : list)
            out.push_back(Name(*e.Item));
    };
    // The order of these calls is the order of the lines in EVERYTHING. A list added here needs
    // its entry at the same place there.
    add(r.List<MeshRenderer>());
    add(r.List<SpriteRenderer>());
    add(r.List<LineRenderer>());
    add(r.List<ParticleEffect>());
    add(r.List<TextLabel>());
    add(r.List<Camera>());
    add(r.List<Canvas>());
    add(r.List<RenderSettings>());
    // Ui gives null for an object that has nothing to do with a canvas, and such an object adds no
    // lines.
    for (const auto& o : scene.Objects())
        if (const RenderRegistry::UiObject* ui = r.Ui(*o))
        {
            // A part is either an image or a label; the pointer that is set tells which.
            for (const RenderRegistry::UiPart& p : ui->Parts)
                out.push_back("shows " + (p.AsImage ? Name(*p.AsImage) : Name(*p.AsLabel)));
            for (const CanvasGroup* g : ui->Groups)
                out.push_back("fades " + Name(*g));
            for (const RectTransform* rect : ui->Rects)
                out.push_back("sized " + Name(*rect));
            if (ui->Canvases > 0)
                out.push_back("holds a canvas:" + o->Name());
        }
    return out;
}

// A printf format whose %s becomes true or false for the parent's active flag. Another percent
// sign in the text would have to be doubled, and the result must fit the 2048 characters of the
// buffers below, or snprintf cuts it into broken JSON.
const char* STAGE = R"({"objects": [{"name": "Stage", "active": %s, "children": [
    {"name": "Mesh", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
    {"name": "Sprite", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Line", "components": [{"type": "LineRenderer"}]},
    {"name": "Sparks", "components": [{"type": "ParticleEffect"}]},
    {"name": "Label", "components": [{"type": "TextLabel"}]},
    {"name": "Camera", "components": [{"type": "Camera"}]},
    {"name": "Settings", "components": [{"type": "RenderSettings"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "CanvasGroup"},
                                      {"type": "Image"}]}]}]})";

// What Snapshot gives for the active stage. The label comes up twice, once in the list of labels
// and once as something its object shows, and the canvas object's lines come last because it is
// the last child.
const std::vector<std::string> EVERYTHING = {
    "MeshRenderer:Mesh",     "SpriteRenderer:Sprite",    "LineRenderer:Line",
    "ParticleEffect:Sparks", "TextLabel:Label",          "Camera:Camera",
    "Canvas:Canvas",         "RenderSettings:Settings",  "shows TextLabel:Label",
    "shows Image:Canvas",    "fades CanvasGroup:Canvas", "sized RectTransform:Canvas",
    "holds a canvas:Canvas"};
// Rectangles and canvases describe their object from Awake to OnDestroy, enabled or not.
const std::vector<std::string> ONLY_AWAKE_PARTS = {"sized RectTransform:Canvas", "holds a canvas:Canvas"};

// Collects the pointers first, so a caller can destroy the children one by one without changing
// the list it is walking.
std::vector<SceneObject*> Children(TestEngine& t)
{
    std::vector<SceneObject*> out;
    for (SceneNode* n : t.Object("Stage").Node().Children())
        out.push_back(&n->Object());
    return out;
}
} // namespace

TEST_F(RenderRegistryTest, ListsHoldExactlyTheComponentsEnabledOnActiveObjects)
{
    using Action = std::function<void(TestEngine&)>;
    // Returns an action for the table that switches every component on the children, so disabling
    // and enabling share one body.
    auto eachComponent = [](bool enabled)
    {
        return [enabled](TestEngine& t)
        {
            for (SceneObject* o : Children(t))
                for (const auto& c : o->Components())
                    c->SetEnabled(enabled);
        };
    };
    // The two cases that load an inactive stage show the role of Awake: while the stage stays
    // inactive nothing is listed, not even rectangles and canvases. Once awake, those two stay
    // through disabling and deactivation and go only with destruction.
    const struct
    {
        const char* Name;
        bool StartsInactive;
        Action Act;
        std::vector<std::string> Expected;
    } cases[] = {
        {"as loaded", false, [](TestEngine&) {}, EVERYTHING},
        {"inactive at load", true, [](TestEngine&) {}, {}},
        {"inactive at load, then activated", true, [](TestEngine& t) { t.Object("Stage").SetActive(true); },
         EVERYTHING},
        {"components disabled", false, eachComponent(false), ONLY_AWAKE_PARTS},
        {"components disabled and enabled again", false,
         [&](TestEngine& t)
         {
             // Both actions run inside one case without a frame between them, so the lists have to
             // follow each switch at once.
             eachComponent(false)(t);
             eachComponent(true)(t);
         },
         EVERYTHING},
        {"objects deactivated", false,
         [](TestEngine& t)
         {
             for (SceneObject* o : Children(t))
                 o->SetActive(false);
         },
         ONLY_AWAKE_PARTS},
        {"parent deactivated", false, [](TestEngine& t) { t.Object("Stage").SetActive(false); },
         ONLY_AWAKE_PARTS},
        {"parent deactivated and activated again", false,
         [](TestEngine& t)
         {
             // The children keep their own active flags; only the parent's state changes, and the
             // lists must react to that too.
             t.Object("Stage").SetActive(false);
             t.Object("Stage").SetActive(true);
         },
         EVERYTHING},
        {"objects destroyed, at the end of the frame",
         false,
         [](TestEngine& t)
         {
             for (SceneObject* o : Children(t))
                 t.GetScene().Destroy(*o);
             // Destroy waits for the end of the frame, so the lists are compared after one has
             // run. The immediate variant below does without it.
             t.Frames(1);
         },
         {}},
        {"objects destroyed at once",
         false,
         [](TestEngine& t)
         {
             for (SceneObject* o : Children(t))
                 t.GetScene().DestroyImmediate(*o);
         },
         {}},
        {"components destroyed",
         false,
         [](TestEngine& t)
         {
             for (SceneObject* o : Children(t))
                 for (const auto& c : o->Components())
                     t.GetScene().Destroy(*c);
             t.Frames(1);
         },
         {}},
        {"a renderer added to the parent lists before its children", false,
         [](TestEngine& t) { t.Object("Stage").AddComponent<MeshRenderer>(); },
         []
         {
             std::vector<std::string> e = EVERYTHING;
             // Stage stands before its children in scene order, and the mesh list is the first one
             // in a snapshot, so the new entry belongs at the very front.
             e.insert(e.begin(), "MeshRenderer:Stage");
             return e;
         }()},
    };
    for (const auto& c : cases)
    {
        TestEngine t;
        char json[2048];
        std::snprintf(json, sizeof json, STAGE, c.StartsInactive ? "false" : "true");
        t.Load(json);
        c.Act(t);
        EXPECT_EQ(Snapshot(t.GetScene()), c.Expected) << c.Name;
    }
}

TEST_F(RenderRegistryTest, DestroyingAnObjectForgetsEverythingItShowedBeforeItsMemoryGoes)
{
    TestEngine t;
    char json[2048];
    std::snprintf(json, sizeof json, STAGE, "true");
    t.Load(json);
    SceneObject& canvas = t.Object("Canvas");
    const RenderRegistry& registry = RenderRegistry::Of(t.GetScene());
    // Shows that the registry knew the object beforehand, so the null further down means it was
    // forgotten and not that it was never there.
    ASSERT_NE(registry.Ui(canvas), nullptr);
    t.GetScene().DestroyImmediate(canvas); // its memory stays valid until the frame ends
    EXPECT_EQ(registry.Ui(canvas), nullptr);
}

TEST_F(RenderRegistryTest, ListsKeepSceneOrderWhateverOrderThingsJoinIn)
{
    TestEngine t;
    t.Load(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer"}]},
        {"name": "B", "components": [{"type": "MeshRenderer"}, {"type": "MeshRenderer"}]},
        {"name": "C", "components": [{"type": "MeshRenderer"}]}],
      "templates": [{"name": "Copy", "components": [{"type": "MeshRenderer"}]}]})");
    Scene& scene = t.GetScene();
    auto order = [&scene]
    {
        std::vector<std::string> names;
        // Each entry unpacks into the component and its place. A renderer that is not the first on
        // its object gets a mark, which tells B's two apart.
        for (const auto& [mesh, at] : RenderRegistry::Of(scene).List<MeshRenderer>())
            names.push_back(mesh->Object().Name() +
                            (mesh == mesh->Object().GetComponent<MeshRenderer>() ? "" : "'"));
        return names;
    };
    std::vector<Component*> all;
    for (const char* name : {"A", "B", "C"})
        for (const auto& c : t.Object(name).Components())
            all.push_back(c.get());

    // All are switched off before any comes back, so the joining order below is the exact reverse
    // of scene order.
    for (Component* c : all)
        c->SetEnabled(false);
    for (auto it = all.rbegin(); it != all.rend(); ++it) // back on, last first
        (*it)->SetEnabled(true);
    // The template has a renderer as well, but it is not listed: only objects that live in the
    // scene are.
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "B", "B'", "C"}));

    SceneObject* copy = nullptr;
    for (const auto& o : scene.Objects())
        if (o->IsTemplate())
            copy = &scene.Instantiate(*o);
    ASSERT_NE(copy, nullptr);
    scene.DestroyImmediate(t.Object("A")); // places shift in the scene's list; the order must not
    t.Frames(1);
    t.Object("B").SetActive(false);
    t.Object("B").SetActive(true); // joins after the copy, stays before it
    // B joined last but still stands first, since A is gone and the copy was added to the end of
    // the scene.
    EXPECT_EQ(order(), (std::vector<std::string>{"B", "B'", "C", "Copy"}));
}

TEST_F(RenderRegistryTest, ThePartsOfAnObjectOnTheCanvasKeepTheirComponentOrder)
{
    TestEngine t;
    // The indices used below follow this text: 0 is an image, 1 the label, 2 an image, 3 and 4 the
    // groups, 5 and 6 the rectangles.
    t.Load(
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "enabled": false}], "children": [
        {"name": "Panel", "components": [{"type": "Image"}, {"type": "TextLabel"}, {"type": "Image"},
            {"type": "CanvasGroup", "alpha": 0.5}, {"type": "CanvasGroup", "alpha": 2},
            {"type": "RectTransform", "sizeDelta": [10, 10]}, {"type": "RectTransform", "sizeDelta": [20, 20]}],
         "children": [{"name": "Deep"}]}]},
      {"name": "Outside", "components": [{"type": "TextLabel"}]}]})");
    const RenderRegistry& registry = RenderRegistry::Of(t.GetScene());
    SceneObject& panel = t.Object("Panel");
    for (int i : {2, 0, 1, 4}) // off
        panel.Components()[static_cast<size_t>(i)]->SetEnabled(false);
    for (int i : {4, 1, 2, 0}) // and on again in another order
        panel.Components()[static_cast<size_t>(i)]->SetEnabled(true);
    panel.Components()[5]->SetEnabled(false); // a disabled rectangle still sizes its object

    const RenderRegistry::UiObject* ui = registry.Ui(panel);
    ASSERT_NE(ui, nullptr);
    // Ends the test on a wrong count, because the next lines read the elements 0 to 2.
    ASSERT_EQ(ui->Parts.size(), 3u);
    EXPECT_EQ(ui->Parts[0].AsImage, panel.Components()[0].get());
    EXPECT_EQ(ui->Parts[1].AsLabel, panel.Components()[1].get());
    EXPECT_EQ(ui->Parts[2].AsImage, panel.Components()[2].get());
    // With two rectangles on the object the first one counts, here the disabled one at index 5.
    EXPECT_EQ(ui->Rect(), panel.GetComponent<RectTransform>());
    // The alpha of 2 is clamped to 1, so the product is 0.5 * 1 = 0.5; without the clamp it would
    // be 1.
    EXPECT_FLOAT_EQ(registry.GroupAlpha(t.Object("Deep")), 0.5f); // each group clamped, then multiplied
    // Under a canvas, though a disabled one: not a world label.
    EXPECT_TRUE(registry.UnderCanvas(t.Object("Deep")));
    EXPECT_FALSE(registry.UnderCanvas(t.Object("Outside")));
    // Disabling the canvas did not take Deep out from under it, but destroying the component does,
    // although the object that held it stays.
    t.GetScene().Destroy(*t.Object("Canvas").GetComponent<Canvas>());
    t.Frames(1);
    EXPECT_FALSE(registry.UnderCanvas(t.Object("Deep")));
}

namespace
{
// The main camera by its rule, read from the scene: the first enabled camera on an active object tagged
// "MainCamera", in scene order.
Camera* MainByTheRule(const Scene& scene)
{
    // Searches anew on each call and uses nothing the registry keeps, which is what makes it a
    // fair check on it. The loop tests the enabled flag and the tag; active objects and scene
    // order come from FindAll.
    for (Camera* c : scene.FindAll<Camera>())
        if (c->Enabled() && c->Object().CompareTag(Camera::MAIN_CAMERA_TAG))
            return c;
    return nullptr;
}

// Adds a mark when the camera is not the first component of its object. "Early'" is thus the
// second camera on Early, whose components are all cameras.
std::string Described(const Camera* c)
{
    if (!c)
        return "none";
    const auto& components = c->Object().Components();
    return c->Object().Name() + (components.front().get() == c ? "" : "'");
}
} // namespace

TEST_F(RenderRegistryTest, TheMainCameraFollowsCamerasTheirObjectsAndTags)
{
    TestEngine t;
    t.Load(R"({"objects": [
        {"name": "Early", "tag": "MainCamera"},
        {"name": "Rig", "children": [{"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
        {"name": "Second", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
        {"name": "Plain", "components": [{"type": "Camera"}]}],
      "templates": [{"name": "Prefab", "children": [
        {"name": "Prefab Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]}]})");
    Scene& scene = t.GetScene();
    // Looks the camera up at each call and gives the first one on the object, so camera("Early")
    // still means the older camera after a second has been added.
    auto camera = [&t](const char* name) { return t.Object(name).GetComponent<Camera>(); };
    // The steps run one after another on the same scene, and each starts from what the last one
    // left. Adding, removing or reordering one changes what the later ones should expect.
    const struct
    {
        const char* Step;
        std::function<void()> Act;
        const char* Main;
    } steps[] = {
        {"as loaded", [] {}, "Main"},
        {"a later main camera enabled", [&] { camera("Second")->SetEnabled(true); }, "Main"},
        {"the first one's parent deactivated", [&] { t.Object("Rig").SetActive(false); }, "Second"},
        {"and activated again", [&] { t.Object("Rig").SetActive(true); }, "Main"},
        {"its tag taken away", [&] { t.Object("Main").SetTag("Untagged"); }, "Second"},
        {"and given back", [&] { t.Object("Main").SetTag(Camera::MAIN_CAMERA_TAG); }, "Main"},
        {"a camera added to an earlier object", [&] { t.Object("Early").AddComponent<Camera>(); }, "Early"},
        {"a second one there, the first disabled",
         [&]
         {
             // The second camera is added while the first is still enabled; only disabling the
             // first moves the choice on to it.
             t.Object("Early").AddComponent<Camera>();
             camera("Early")->SetEnabled(false);
         },
         "Early'"},
        {"that one disabled too", [&] { t.Object("Early").Components()[1]->SetEnabled(false); }, "Main"},
        {"an untagged camera tagged", [&] { t.Object("Plain").SetTag(Camera::MAIN_CAMERA_TAG); }, "Main"},
        {"the main camera's object destroyed",
         [&]
         {
             scene.Destroy(t.Object("Main"));
             t.Frames(1);
         },
         "Second"},
        {"the next destroyed at once", [&] { scene.DestroyImmediate(t.Object("Second")); }, "Plain"},
        {"the last disabled; a template's camera never counts", [&] { camera("Plain")->SetEnabled(false); },
         "none"},
    };
    for (const auto& s : steps)
    {
        s.Act();
        const Camera* main = Camera::Main(scene);
        // The table states the answer by name, the rule finds it by search, and the registry gives
        // the one it keeps. Checking all of them also catches a table entry that breaks the rule.
        EXPECT_EQ(Described(main), s.Main) << s.Step;
        EXPECT_EQ(main, MainByTheRule(scene)) << s.Step;
        EXPECT_EQ(RenderRegistry::Of(scene).MainCamera(), MainByTheRule(scene)) << s.Step;
    }
}

namespace
{
// Notes which main camera can be seen at the moment the loader lets installers run.
class MainCameraProbe : public SceneInstaller
{
  public:
    // Static because the loader creates the component and the test has no hold on it during the
    // load. The value outlasts an engine, so it is reset before each round.
    static inline const Camera* s_Seen = nullptr;
    // The probe takes no settings from the scene, so it describes no fields.
    static void Describe(Fields<MainCameraProbe>&) {}
    void InstallBindings() override { s_Seen = Camera::Main(GetScene()); }
};
} // namespace

TEST_F(RenderRegistryTest, TheInstallerSeesTheMainCameraBeforeTheSceneComesToLife)
{
    RegisterType<MainCameraProbe>("MainCameraProbe");
    // In the inactive round the template's tagged camera is the only other candidate. Expecting
    // null therefore also shows that a template's camera is not taken as a stand-by.
    for (bool inactive : {false, true})
    {
        TestEngine t;
        MainCameraProbe::s_Seen = nullptr;
        t.Load(std::string(R"({"objects": [{"name": "Installer", "components": [{"type": "MainCameraProbe"}]},
            {"name": "Cam", "active": )") +
               (inactive ? "false" : "true") + R"(, "tag": "MainCamera", "components": [{"type": "Camera"}]}],
          "templates": [{"name": "Prefab", "children": [
            {"name": "Prefab Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]}]})");
        const Camera* expected = inactive ? nullptr : t.Object("Cam").GetComponent<Camera>();
        // The installer's view must match the answer after the load, checked next; a choice that
        // depended on objects having been awakened first would differ here.
        EXPECT_EQ(MainCameraProbe::s_Seen, expected) << "inactive " << inactive;
        EXPECT_EQ(Camera::Main(t.GetScene()), expected) << "inactive " << inactive;
    }
}
