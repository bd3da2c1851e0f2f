// Field descriptions taken from a base class: loading, copying, injection and scene-event methods reach
// the base's members through the derived type, wherever the base lies inside the derived object.

#include "support/TestEngine.h"

#include "platform/core/PlatformTypes.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneInstaller.h"
#include "platform/render/Material.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
// Empty on purpose: the tests compare its address to see which service was injected.
class BeaconService : public Component
{
};

// The scene file names the service's object in "service", and InstallBindings passes the resulting
// pointer to the container. The reference therefore has to be resolved before the bindings are
// installed.
class BeaconInstaller : public SceneInstaller
{
  public:
    BeaconService* m_Service = nullptr;
    static void Describe(Fields<BeaconInstaller>& f) { f.Field("service", &BeaconInstaller::m_Service); }
    void InstallBindings() override { Container().BindInstance<BeaconService>(m_Service); }
};

// A described base, as the collectables' base is.
class BeaconBase : public Component
{
  public:
    // Starts at 1, not 0, so that adding to it can be told from setting it: Add(4) gives 5.
    int m_Count = 1;
    SceneObject* m_Target = nullptr;
    BeaconService* m_Service = nullptr;
    // Left out of Describe, so scene data can't set it and a change shows that Ping ran on this
    // very object.
    int m_Pings = 0;
    void Ping() { ++m_Pings; }
    void Add(int amount) { m_Count += amount; }

    // The member pointers are those of BeaconBase. A derived type takes the whole list over with
    // Base, which has to find the BeaconBase part inside the derived object. Inject entries go to
    // a list of their own, apart from the fields a scene file may set.
    static void Describe(Fields<BeaconBase>& f)
    {
        f.Field("m_Count", &BeaconBase::m_Count)
            .Field("m_Target", &BeaconBase::m_Target)
            .Inject("m_Service", &BeaconBase::m_Service)
            .Method("Ping", &BeaconBase::Ping)
            .Method("Add", &BeaconBase::Add);
    }
};

// Comes first, so the described base does not start where the derived object does.
struct Ballast
{
    virtual ~Ballast() = default;
    // Distinct values that aren't zero, so a base field written at the wrong offset would show up
    // as a changed weight.
    double m_Weight[4] = {1.0, 2.0, 3.0, 4.0};
};

// The order of the bases matters: with Ballast first, a pointer to Beacon and one to its
// BeaconBase part differ, and a loader that mixed them up would write into m_Weight.
class Beacon : public Ballast, public BeaconBase
{
  public:
    float m_Speed = 2.0f;
    // Base is called before Field, which puts the inherited fields ahead of m_Speed.
    static void Describe(Fields<Beacon>& f) { f.Base<BeaconBase>().Field("m_Speed", &Beacon::m_Speed); }
};

// Two levels down: the base's base comes through the middle description.
class LoudBeacon : public Beacon
{
  public:
    bool m_Loud = false;
    // Names only Beacon; the fields of BeaconBase arrive because Beacon's description already
    // includes them.
    static void Describe(Fields<LoudBeacon>& f) { f.Base<Beacon>().Field("m_Loud", &LoudBeacon::m_Loud); }
};

// Holds an event filled from scene data, through which the tests call methods by name on other
// components.
class BeaconCaller : public Component
{
  public:
    SceneEvent m_OnCall;
    static void Describe(Fields<BeaconCaller>& f) { f.Field("m_OnCall", &BeaconCaller::m_OnCall); }
};

class BaseFieldsTest : public ::testing::Test
{
  protected:
    // The names given here are the ones the scene texts use as "type" and "component", so both
    // must change together.
    void SetUp() override
    {
        RegisterType<BeaconService>("BeaconService");
        RegisterType<BeaconInstaller>("BeaconInstaller");
        RegisterType<Beacon>("Beacon");
        RegisterType<LoudBeacon>("LoudBeacon");
        RegisterType<BeaconCaller>("BeaconCaller");
    }
    // A scene with the service bound, and the given objects and templates after it.
    void Load(const std::string& objects, const std::string& templates = "")
    {
        // The comma is added only when there are objects to follow, since JSON allows none before
        // the closing bracket. Both arguments are lists of objects without the outer brackets.
        engine.Load(
            R"({"objects": [{"name": "Setup", "components": [{"type": "BeaconInstaller", "service": "Svc"}]},
                                    {"name": "Svc", "components": [{"type": "BeaconService"}]})" +
            (objects.empty() ? "" : ", " + objects) + R"(], "templates": [)" + templates + "]}");
    }
    BeaconService* Service() { return engine.Object("Svc").GetComponent<BeaconService>(); }

    TestEngine engine;
};

TEST_F(BaseFieldsTest, BaseFieldsComeFirstInTheirOwnOrderAndNothingIsDescribedTwice)
{
    const TypeInfo& loud = TypeOf<LoudBeacon>();
    std::vector<std::string> fields;
    for (const FieldInfo& f : loud.Fields)
        fields.push_back(f.Name);
    // Two fields from BeaconBase, then one from Beacon and one from LoudBeacon. The service is
    // missing because it was described with Inject and is checked separately.
    EXPECT_THAT(fields, ElementsAre("m_Count", "m_Target", "m_Speed", "m_Loud"));
    // Exactly one: passing through two levels of description must not list the injection again.
    ASSERT_EQ(loud.Injects.size(), 1u);
    EXPECT_EQ(loud.Injects[0].Name, "m_Service");
    EXPECT_NE(loud.FindMethod("Ping"), nullptr);

    // A separate description filled by hand, so the refused attempt leaves the registered Beacon
    // alone.
    TypeInfo twice;
    twice.Name = "Twice";
    Fields<Beacon> f(twice);
    try
    {
        // Base has already added m_Count, so the second listing throws before the chain ends.
        f.Base<BeaconBase>().Field("m_Count", &Beacon::m_Count);
        ADD_FAILURE() << "a field listed again by hand must be refused";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "Twice describes 'm_Count' twice");
    }
}

TEST_F(BaseFieldsTest, SceneFilesSetBaseFieldsThroughTheDerivedTypeAndInjectThem)
{
    // Far carries a BeaconService too, but only Svc is bound. Finding Svc in m_Service shows that
    // the binding was used and not just some service in the scene.
    Load(R"({"name": "Far", "components": [{"type": "BeaconService"}]},
            {"name": "A", "components": [{"type": "Beacon", "m_Count": 5, "m_Target": "Far", "m_Speed": 3}]},
            {"name": "B", "active": false, "components": [{"type": "LoudBeacon", "m_Count": 9, "m_Loud": true}]})");
    const auto& a = engine.Component<Beacon>("A");
    // Compared as void pointers because comparing a Beacon* with a BeaconBase* would convert the
    // first and find them equal, whatever the layout.
    ASSERT_NE(static_cast<const void*>(static_cast<const BeaconBase*>(&a)), static_cast<const void*>(&a))
        << "the fixture must not put the base first";
    EXPECT_EQ(a.m_Count, 5);
    EXPECT_EQ(a.m_Target, &engine.Object("Far"));
    EXPECT_FLOAT_EQ(a.m_Speed, 3.0f);
    EXPECT_EQ(a.m_Service, Service());
    EXPECT_EQ(a.m_Weight[0], 1.0) << "the first base is left as it was";
    EXPECT_EQ(a.m_Weight[3], 4.0);
    const auto& b = engine.Component<LoudBeacon>("B");
    EXPECT_EQ(b.m_Count, 9);
    EXPECT_TRUE(b.m_Loud);
    EXPECT_EQ(b.m_Service, Service()) << "two levels down, on an inactive object";
}

TEST_F(BaseFieldsTest, ABaseFieldOfATemplateSurvivesACopy)
{
    // The template refers to itself twice, in m_Target and in the event's target, so the copy has
    // to redirect both references.
    Load("",
         R"({"name": "T", "components": [{"type": "LoudBeacon", "m_Count": 7, "m_Target": "T", "m_Speed": 4},
                                         {"type": "BeaconCaller", "m_OnCall": [{"target": "T", "component": "LoudBeacon",
                                                                                 "method": "Ping"}]}]})");
    // Templates sit in the same list as the scene's other objects, so the search goes by the flag.
    // This scene has only one.
    SceneObject* original = nullptr;
    for (const auto& o : engine.GetScene().Objects())
        if (o->IsTemplate())
            original = o.get();
    ASSERT_NE(original, nullptr);
    SceneObject& copy = engine.GetScene().Instantiate(*original);
    const auto* beacon = copy.GetComponent<LoudBeacon>();
    EXPECT_EQ(beacon->m_Count, 7);
    EXPECT_EQ(beacon->m_Target, &copy) << "a reference into the template points into the copy";
    EXPECT_FLOAT_EQ(beacon->m_Speed, 4.0f);
    EXPECT_EQ(beacon->m_Service, Service());
    copy.GetComponent<BeaconCaller>()->m_OnCall.Invoke();
    EXPECT_EQ(beacon->m_Pings, 1) << "the copied event calls the copy's base method";
    // The template's count stays at 0, so the copied event no longer points at the original.
    EXPECT_EQ(original->GetComponent<LoudBeacon>()->m_Pings, 0);
}

TEST_F(BaseFieldsTest, SceneEventsCallBaseMethodsAndUnknownFieldsAreStillRefused)
{
    // Two calls in one event, one without an argument and one with: m_Pings goes from 0 to 1 and
    // m_Count from 1 to 1 + 4 = 5.
    Load(R"({"name": "A", "components": [{"type": "Beacon"}]},
            {"name": "Caller", "components": [{"type": "BeaconCaller", "m_OnCall": [
                {"target": "A", "component": "Beacon", "method": "Ping"},
                {"target": "A", "component": "Beacon", "method": "Add", "argument": 4}]}]})");
    engine.Component<BeaconCaller>("Caller").m_OnCall.Invoke();
    const auto& a = engine.Component<Beacon>("A");
    EXPECT_EQ(a.m_Pings, 1);
    EXPECT_EQ(a.m_Count, 5);

    // A misspelt field, a value of the wrong type and a missing method argument, each of them
    // reaching for a member of the base through the derived type.
    const struct
    {
        const char* Objects;
        const char* Expected;
    } cases[] = {
        {R"({"name": "A", "components": [{"type": "Beacon", "m_Cuont": 1}]})",
         "unknown field 'm_Cuont' of Beacon"},
        {R"({"name": "A", "components": [{"type": "Beacon", "m_Count": "many"}]})",
         "/m_Count: expected a whole number"},
        {R"({"name": "A", "components": [{"type": "Beacon"}]},
            {"name": "C", "components": [{"type": "BeaconCaller", "m_OnCall": [
                {"target": "A", "component": "Beacon", "method": "Add"}]}]})",
         "Beacon.Add needs an \"argument\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Objects);
        try
        {
            Load(c.Objects);
            ADD_FAILURE() << "loaded";
        }
        catch (const SceneLoadError& e)
        {
            // Only part of the message is compared, as the full text also says where in the scene
            // the problem lies.
            EXPECT_THAT(std::string(e.what()), HasSubstr(c.Expected));
        }
    }
}

// The engine's own case: a shared material is a data asset first and a material second.
TEST(BaseFieldsAssetTest, AMaterialAssetLoadsTheMaterialFields)
{
    // This test has no fixture to prepare it, so the types must be registered before the library
    // meets "Material".
    RegisterPlatformTypes();
    // The process id keeps test processes that run side by side out of each other's folder; the
    // removal below clears what an earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("starwreck-material-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the library reads it.
    std::ofstream(dir / "Glow.json") << R"({"type": "Material", "shader": "Additive", "color": [1, 0.5, 0, 1],
                                            "floats": [{"name": "_AlphaControl", "value": 0.25}]})";
    AssetLibrary library;
    library.LoadDirectory(dir);
    // The asset is in memory by now. Removing the folder before the checks means a failed one
    // leaves nothing on disk.
    fs::remove_all(dir);
    const auto* glow = library.Find<MaterialAsset>("Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->shader, MaterialShader::Additive);
    // 1, 0.5 and 0 are exact in a float, so plain equality works.
    EXPECT_EQ(glow->color, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(glow->GetFloat(Material::ALPHA_CONTROL), 0.25f);
    // The JSON gives no name; it comes from the file name without its extension.
    EXPECT_EQ(glow->Name(), "Glow");
}
} // namespace
