// Handle<T> members are described, loaded, copied and injected exactly as T* members are, with the same
// errors; only, once the target is destroyed, they read as gone.

#include "support/TestEngine.h"

#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using ::testing::HasSubstr;

namespace
{
// Puts handle members beside raw pointer members with the same links and checks that loading,
// copying and injection treat both alike. Lamp is an empty component that serves as the target. A
// test builds its scene as JSON text, with an installer that binds lamps and a holder on object H,
// loads it, and compares what the holders point to or the error text of the failed load. Tests
// then destroy targets and look at what the handles and later copies read. The fixture registers
// the types first, since the scenes name them in text.
class Lamp : public Component
{
};

// Turns links authored in the scene into bindings for the holders. A link left out makes no
// binding, which is how the error test brings about its "nothing is bound" rows.
class LampInstaller : public SceneInstaller
{
  public:
    Handle<Lamp> m_Lamp;
    Handle<Lamp> m_Spare;
    Handle<SceneObject> m_Template;
    static void Describe(Fields<LampInstaller>& f)
    {
        f.Field("lamp", &LampInstaller::m_Lamp)
            .Field("spare", &LampInstaller::m_Spare)
            .Field("template", &LampInstaller::m_Template);
    }
    void InstallBindings() override
    {
        if (m_Lamp.Get())
            Container().BindInstance<Lamp>(m_Lamp);
        if (m_Spare.Get())
            Container().BindInstanceWithId<Lamp>("spare", m_Spare);
        // The lambda keeps the raw address of the template and a reference to the scene and uses
        // both at each call, so both must still exist whenever the factory is used. Each call
        // makes a new copy and returns the lamp on that copy.
        if (SceneObject* original = m_Template.Get())
            Container().BindFactory<Lamp>([original, &scene = GetScene()]
                                          { return scene.Instantiate(*original).GetComponent<Lamp>(); });
    }
};

// The same links twice, raw and by handle, so their errors can be compared.
class RawBase : public Component
{
  public:
    Lamp* base = nullptr;
    static void Describe(Fields<RawBase>& f) { f.Field("base", &RawBase::base); }
};
// Its field names match those of HandleHolder one for one. The error test needs this, as it
// expects the same text from both apart from the type name.
class RawHolder : public RawBase
{
  public:
    Lamp* lamp = nullptr;
    SceneObject* target = nullptr;
    SceneNode* node = nullptr;
    std::vector<Lamp*> lamps;
    Lamp* injected = nullptr;
    Lamp* named = nullptr;
    static void Describe(Fields<RawHolder>& f)
    {
        // Takes in the fields the parent describes, so that the "base" key is accepted for this
        // type too.
        f.Base<RawBase>()
            .Field("lamp", &RawHolder::lamp)
            .Field("target", &RawHolder::target)
            .Field("node", &RawHolder::node)
            .Field("lamps", &RawHolder::lamps)
            .Inject("injected", &RawHolder::injected)
            .Inject("named", &RawHolder::named, "spare");
    }
};

class HandleBaseHolder : public Component
{
  public:
    Handle<Lamp> base;
    static void Describe(Fields<HandleBaseHolder>& f) { f.Field("base", &HandleBaseHolder::base); }
};
// Something in front of the described base, so the base does not start where the holder does.
struct Padding
{
    virtual ~Padding() = default;
    double m_Pad[3] = {};
};
// With Padding first in the list, HandleBaseHolder starts at least 24 bytes into the object, the
// size of the three doubles. Code that took the holder's address for that of its base would write
// the "base" link into the padding.
class HandleHolder : public Padding, public HandleBaseHolder
{
  public:
    Handle<Lamp> lamp;
    Handle<SceneObject> target;
    Handle<SceneNode> node;
    std::vector<Handle<Lamp>> lamps;
    Handle<Lamp> injected;
    Handle<Lamp> named;
    PlaceholderFactory<Lamp> factory;
    static void Describe(Fields<HandleHolder>& f)
    {
        f.Base<HandleBaseHolder>()
            .Field("lamp", &HandleHolder::lamp)
            .Field("target", &HandleHolder::target)
            .Field("node", &HandleHolder::node)
            .Field("lamps", &HandleHolder::lamps)
            .Inject("injected", &HandleHolder::injected)
            .Inject("named", &HandleHolder::named, "spare");
    }
};

// The installer binds the lamp factory only when it is given a template, so the scene that uses
// this component names one.
class FactoryUser : public Component
{
  public:
    PlaceholderFactory<Lamp> factory;
    static void Describe(Fields<FactoryUser>& f) { f.Inject("factory", &FactoryUser::factory); }
};

class HandleFieldsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // These names are the ones the scene text uses under "type"; a changed name has to change
        // in both places.
        RegisterType<Lamp>("Lamp");
        RegisterType<LampInstaller>("LampInstaller");
        RegisterType<RawHolder>("RawHolder");
        RegisterType<HandleHolder>("HandleHolder");
        RegisterType<FactoryUser>("FactoryUser");
    }
    // A scene with lamps A, B and C (C bound under "spare"), a plain object Rock, and the holder given.
    static std::string Scene(const std::string& holder,
                             const std::string& installer = R"("lamp": "A", "spare": "C")",
                             const std::string& templates = "")
    {
        // The installer argument is the inside of an object and follows a comma, so it needs at
        // least one field. The holder argument is a list of whole component objects and the
        // templates argument one of whole objects; either list may be empty.
        return R"({"objects": [{"name": "Setup", "components": [{"type": "LampInstaller", )" + installer +
               R"(}]},
                  {"name": "A", "components": [{"type": "Lamp"}]},
                  {"name": "B", "components": [{"type": "Lamp"}]},
                  {"name": "C", "components": [{"type": "Lamp"}]},
                  {"name": "Rock"},
                  {"name": "H", "components": [)" +
               holder + R"(]}], "templates": [)" + templates + "]}";
    }
    // Gives the message of a failed load, or an empty string when the load went through. It takes
    // the engine as a parameter because the error test loads into two of its own. Exceptions of
    // other types pass through and fail the test.
    std::string LoadError(TestEngine& e, const std::string& json)
    {
        try
        {
            e.Load(json);
        }
        catch (const SceneLoadError& error)
        {
            return error.what();
        }
        catch (const ResolutionError& error)
        {
            return error.what();
        }
        return {};
    }
    Lamp* LampOf(const std::string& name) { return engine.Object(name).GetComponent<Lamp>(); }
    // Templates stand in the same list as the ordinary objects. This returns the first one found,
    // or null when the scene has none.
    SceneObject* Template()
    {
        for (const auto& o : engine.GetScene().Objects())
            if (o->IsTemplate())
                return o.get();
        return nullptr;
    }

    TestEngine engine;
};

TEST_F(HandleFieldsTest, EveryKindOfLinkFillsAHandleAsItFillsAPointer)
{
    // Comparing with an empty string prints the load error when there is one, and stops before
    // components of a failed scene are looked up.
    ASSERT_EQ(
        LoadError(
            engine,
            Scene(
                R"({"type": "RawHolder", "base": "B", "lamp": "A", "target": "Rock", "node": "A", "lamps": ["A", null, "B"]},
                                        {"type": "HandleHolder", "base": "B", "lamp": "A", "target": "Rock", "node": "A", "lamps": ["A", null, "B"]})")),
        "");
    // H is never destroyed in this test, so both references stay good while A and its lamp go
    // away.
    const auto& raw = engine.Component<RawHolder>("H");
    const auto& held = engine.Component<HandleHolder>("H");
    // Addresses are held as void pointers so that lamps, objects and nodes fit one table. Both
    // sides of a row come from the same pointer type, so equal addresses mean the same target.
    const struct
    {
        const char* Link;
        const void* Raw;
        const void* Held;
    } cases[] = {
        {"authored component", raw.lamp, held.lamp.Get()},
        {"authored object", raw.target, held.target.Get()},
        {"authored node", raw.node, held.node.Get()},
        {"list entry", raw.lamps.at(0), held.lamps.at(0).Get()},
        {"null list entry", raw.lamps.at(1), held.lamps.at(1).Get()},
        {"list entry after a null", raw.lamps.at(2), held.lamps.at(2).Get()},
        {"field of a base that does not start the object", raw.base, held.base.Get()},
        {"injected single binding", raw.injected, held.injected.Get()},
        {"injected binding under an id", raw.named, held.named.Get()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Link);
        EXPECT_EQ(c.Held, c.Raw);
    }
    // The table would also pass if both sides were null, so the handles are checked against the
    // named targets as well.
    EXPECT_EQ(held.lamp.Get(), LampOf("A"));
    EXPECT_EQ(held.target.Get(), &engine.Object("Rock"));
    EXPECT_EQ(held.base.Get(), LampOf("B"));
    EXPECT_EQ(held.injected.Get(), LampOf("A"));
    EXPECT_EQ(held.named.Get(), LampOf("C"));

    // What only a handle can do: read as gone.
    engine.GetScene().Destroy(*LampOf("A"));
    // Destroy is given one frame before the handles are read.
    engine.Frames(1);
    EXPECT_FALSE(held.lamp.IsLive());
    EXPECT_FALSE(held.lamps.at(0).IsLive());
    EXPECT_TRUE(held.node.IsLive()) << "a node lives by its object, not by a component on it";
    // Earlier only the lamp was destroyed and the object A stayed; now the object goes, and its
    // node with it.
    engine.GetScene().Destroy(engine.Object("A"));
    engine.Frames(1);
    EXPECT_FALSE(held.node.IsLive());
    EXPECT_FALSE(held.injected.IsLive());
    // This entry points to B's lamp, so it outlives the dead entry in the same list.
    EXPECT_TRUE(held.lamps.at(2).IsLive());
}

TEST_F(HandleFieldsTest, AHandleFieldFailsWithThePointersOneLineError)
{
    // Fields is put into both holders. The last two rows leave it empty and drop one binding
    // instead: a lamp bound under "spare" does not answer a request without an id, and the plain
    // binding does not answer one for "spare".
    const struct
    {
        const char* Fields;
        const char* Installer;
        const char* Expected;
    } cases[] = {
        {R"("lamp": "Nowhere")", R"("lamp": "A", "spare": "C")",
         "/lamp: dangling reference: no object has the id 'Nowhere'"},
        {R"("lamp": "Rock")", R"("lamp": "A", "spare": "C")", "/lamp: object 'Rock' has no Lamp component"},
        {R"("lamp": 3)", R"("lamp": "A", "spare": "C")",
         "/lamp: expected the id of an object, found a whole number"},
        {R"("target": ["Rock"])", R"("lamp": "A", "spare": "C")",
         "/target: expected the id of an object, found a list"},
        {R"("lamps": ["A", "Nowhere"])", R"("lamp": "A", "spare": "C")", "/lamps/1: dangling reference"},
        {R"("base": "Rock")", R"("lamp": "A", "spare": "C")", "/base: object 'Rock' has no Lamp component"},
        {"", R"("spare": "C")", "(field injected) needs Lamp, but nothing is bound for Lamp"},
        {"", R"("lamp": "A")", "(field named) needs Lamp with id \"spare\", but nothing is bound for it"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Fields);
        // The fragment follows the "type" entry and needs a comma only when there is one: "lamp":
        // 3 gives {"type": "RawHolder", "lamp": 3}, and an empty fragment gives {"type":
        // "RawHolder"}.
        const std::string fields = *c.Fields ? std::string(", ") + c.Fields : "";
        // A fresh engine for each load keeps whatever a failed load leaves behind out of the other
        // one.
        TestEngine rawEngine, handleEngine;
        const std::string raw =
            LoadError(rawEngine, Scene(R"({"type": "RawHolder")" + fields + "}", c.Installer));
        std::string held =
            LoadError(handleEngine, Scene(R"({"type": "HandleHolder")" + fields + "}", c.Installer));
        EXPECT_THAT(held, HasSubstr(c.Expected));
        // Puts the other type's name in place of the 12 letters of "HandleHolder" so that the two
        // messages can be compared whole. Errors that do not name the type are left as they are.
        if (const size_t at = held.find("HandleHolder"); at != std::string::npos)
            held.replace(at, 12, "RawHolder");
        EXPECT_EQ(held, raw) << "the same line as for the pointer";
        EXPECT_EQ(held.find('\n'), std::string::npos);
    }
}

TEST_F(HandleFieldsTest, ACopyOfATemplateHoldsHandlesIntoItselfAndGoneStaysGone)
{
    ASSERT_EQ(
        LoadError(engine, Scene(R"({"type": "FactoryUser"})", R"("lamp": "A", "spare": "C", "template": "T")",
                                R"({"name": "T", "components": [
                                           {"type": "Lamp"},
                                           {"type": "HandleHolder", "lamp": "T", "target": "T", "node": "Inner", "base": "B", "lamps": ["T", "A"]}],
                                          "children": [{"name": "Inner", "components": [{"type": "Lamp"}]}]})")),
        "");
    SceneObject* original = Template();
    ASSERT_NE(original, nullptr);
    // The template's holder links both ways: to itself and its child Inner, which must turn into
    // links within the copy, and to A and B outside, which must stay as they are.
    SceneObject& copy = engine.GetScene().Instantiate(*original);
    const auto* held = copy.GetComponent<HandleHolder>();
    EXPECT_EQ(held->lamp.Get(), copy.GetComponent<Lamp>()) << "a link into the template points into the copy";
    EXPECT_EQ(held->target.Get(), &copy);
    // Must stop the test on null, since the next check reads through the handle.
    ASSERT_NE(held->node.Get(), nullptr);
    EXPECT_EQ(held->node->Parent(), &copy.Node()) << "the copy's own child";
    EXPECT_EQ(held->lamps.at(0).Get(), copy.GetComponent<Lamp>());
    EXPECT_EQ(held->lamps.at(1).Get(), LampOf("A")) << "a link out of the template stays where it was";
    EXPECT_EQ(held->base.Get(), LampOf("B"));
    EXPECT_EQ(held->injected.Get(), LampOf("A")) << "the copy is injected";
    EXPECT_EQ(held->named.Get(), LampOf("C"));

    // A link whose target is gone copies as gone, not as the slot's next tenant.
    engine.GetScene().Destroy(*LampOf("B"));
    engine.Frames(1);
    // The template's link was set while B's lamp lived, but this copy is made after the lamp is
    // gone.
    SceneObject& second = engine.GetScene().Instantiate(*original);
    EXPECT_FALSE(second.GetComponent<HandleHolder>()->base.IsLive());

    // A factory's result held by handle reads as gone when the copy is destroyed.
    Handle<Lamp> made = engine.Component<FactoryUser>("H").factory.Create();
    ASSERT_TRUE(made.IsLive());
    // The factory has to hand out the lamp of a new copy; returning the template's own lamp would
    // also read as live.
    EXPECT_NE(made.Get(), original->GetComponent<Lamp>());
    // Removes the whole copy, not just its lamp; the template stays.
    engine.GetScene().Destroy(made->Object());
    engine.Frames(1);
    EXPECT_FALSE(made.IsLive());
}

TEST_F(HandleFieldsTest, ABindingDestroyedSinceItWasBoundInjectsNothingRatherThanFreedMemory)
{
    ASSERT_EQ(
        LoadError(engine,
                  Scene(R"({"type": "Lamp"})", R"("lamp": "A", "spare": "C")",
                        R"({"name": "T", "components": [{"type": "HandleHolder"}, {"type": "RawHolder"}]})")),
        "");
    // The installer bound A's lamp while the scene loaded, so that binding now outlives its
    // target.
    engine.GetScene().Destroy(engine.Object("A"));
    engine.Frames(1);
    // Both holders of this copy get their injected members only now, with A already gone.
    SceneObject& copy = engine.GetScene().Instantiate(*Template());
    EXPECT_FALSE(copy.GetComponent<HandleHolder>()->injected.IsLive());
    // A raw pointer cannot tell that its target has died, so the injection itself has to leave
    // null here.
    EXPECT_EQ(copy.GetComponent<RawHolder>()->injected, nullptr);
    // The dead binding does not stop the members after it from being filled.
    EXPECT_EQ(copy.GetComponent<HandleHolder>()->named.Get(), LampOf("C"))
        << "the live binding still answers";
}
} // namespace
