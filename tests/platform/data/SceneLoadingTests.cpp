// Scene data: what loads, and the one clear error for what does not.

#include "support/Recorder.h"
#include "support/TestEngine.h"

#include "platform/core/Log.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/DataAsset.h"
#include "platform/data/SceneInstaller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace
{
// Stands for shared data that components refer to by name. The fixture adds one as "FastTuning",
// and the last test reads others from files.
class Tuning : public DataAsset
{
  public:
    float speed = 1.0f;
    std::vector<int> steps;
    static void Describe(Fields<Tuning>& f)
    {
        f.Field("speed", &Tuning::speed).Field("steps", &Tuning::steps);
    }
};

enum class Mood
{
    Calm,
    Angry
};
} // namespace

// The names follow the order of the enumerators, as a name's position in the list gives the value:
// "Angry" is at index 1, which is Mood::Angry.
template <> struct EnumNames<Mood>
{
    static constexpr std::array Names{"Calm", "Angry"};
};

namespace
{
// One field for each kind of value that scene data can hold. The defaults of count, speed and
// title are not zero or empty, so a field that was left alone can be told from one that was wiped.
class Settings : public Component
{
  public:
    int count = 3;
    float speed = 2.5f;
    std::string title = "default";
    glm::vec3 offset{0.0f};
    Mood mood = Mood::Calm;
    // The data names an object here, and the pointer receives that object's Recorder. An object
    // without one is an error of its own, apart from a name that does not exist.
    Recorder* other = nullptr;
    SceneObject* target = nullptr;
    // Found by the asset's name in the engine's library, not among the objects of the scene.
    Tuning* tuning = nullptr;
    std::vector<float> weights;
    static void Describe(Fields<Settings>& f)
    {
        f.Field("count", &Settings::count)
            .Field("speed", &Settings::speed)
            .Field("title", &Settings::title)
            .Field("offset", &Settings::offset)
            .Field("mood", &Settings::mood)
            .Field("other", &Settings::other)
            .Field("target", &Settings::target)
            .Field("tuning", &Settings::tuning)
            .Field("weights", &Settings::weights);
    }
};

// Has no content, as the tests only compare addresses to see which Service ended up where.
class Service : public Component
{
};
class Client : public Component
{
  public:
    Service* m_Service = nullptr;
    Service* m_Named = nullptr;
    // Injected members are filled from the scene's container and not from keys in the data. The
    // first asks for a Service bound without an id, the second for the one bound under "special",
    // and a load fails if either is missing.
    static void Describe(Fields<Client>& f)
    {
        f.Inject("m_Service", &Client::m_Service).Inject("m_Named", &Client::m_Named, "special");
    }
};
// Binds its own object's Service, and a second one under the id "special" when told to.
class ClientInstaller : public SceneInstaller
{
  public:
    // Both are ordinary references in the scene data, naming the objects whose Service is to be
    // bound. They must be resolved before InstallBindings runs, as it reads them.
    Service* plain = nullptr;
    Service* special = nullptr;
    static void Describe(Fields<ClientInstaller>& f)
    {
        f.Field("plain", &ClientInstaller::plain).Field("special", &ClientInstaller::special);
    }
    // A field that the scene leaves out stays null and binds nothing. That is how a test makes a
    // scene with one binding missing.
    void InstallBindings() override
    {
        if (plain)
            Container().BindInstance<Service>(plain);
        if (special)
            Container().BindInstanceWithId<Service>("special", special);
    }
};

class SceneLoadingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Recorder::Register();
        RegisterType<Settings>("Settings");
        RegisterType<Tuning>("Tuning");
        RegisterType<Service>("Service");
        RegisterType<Client>("Client");
        RegisterType<ClientInstaller>("ClientInstaller");
        // The journal is reached through a static call and not owned by the fixture, so entries
        // from an earlier test could still be in it.
        Journal::Current().Clear();
        auto asset = std::make_unique<Tuning>();
        asset->SetName("FastTuning");
        // The library takes over the asset and hands back a reference to it. The plain pointer
        // kept here lets a test check that a scene refers to this very asset, and it is good for
        // as long as the engine lives.
        tuning = static_cast<Tuning*>(&engine.Get().Assets().Add(std::move(asset)));
    }
    // Loads and returns the error text, empty when it loaded.
    std::string LoadError(const std::string& json)
    {
        // A failed load is turned into its message so that tests can compare it. Other exceptions
        // are let through and fail the test.
        try
        {
            engine.Load(json);
        }
        catch (const SceneLoadError& e)
        {
            return e.what();
        }
        return {};
    }
    TestEngine engine;
    Tuning* tuning = nullptr;
};

TEST_F(SceneLoadingTest, FieldsLoadWithDefaultsForWhatIsNotWritten)
{
    // "count" is left out on purpose, and "speed" is written as the whole number 4, which a float
    // field has to accept.
    ASSERT_EQ(LoadError(R"({"objects": [
        {"name": "Target", "components": [{"type": "Recorder"}]},
        {"name": "S", "position": [1, 2, 3], "components": [{"type": "Settings", "speed": 4, "title": "hi",
          "offset": [1, 0, -1], "mood": "Angry", "other": "Target", "target": "Target", "tuning": "FastTuning",
          "weights": [0.5, 1]}]}]})"),
              "");
    const auto& s = engine.Component<Settings>("S");
    EXPECT_EQ(s.count, 3);
    EXPECT_FLOAT_EQ(s.speed, 4.0f);
    EXPECT_EQ(s.title, "hi");
    EXPECT_EQ(s.offset, glm::vec3(1, 0, -1));
    EXPECT_EQ(s.mood, Mood::Angry);
    // "other" and "target" hold the same text in the data. The type of the field decides whether
    // it becomes the object's Recorder or the object itself.
    EXPECT_EQ(s.other, engine.Object("Target").GetComponent<Recorder>());
    EXPECT_EQ(s.target, &engine.Object("Target"));
    // The same address, so the component shares the asset and has no copy of its own.
    EXPECT_EQ(s.tuning, tuning);
    EXPECT_EQ(s.weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(engine.Object("S").Node().Position(), glm::vec3(1, 2, 3));
}

TEST_F(SceneLoadingTest, MistakesAreOneLineWithFilePathAndProblemAndNothingRuns)
{
    // Each expected text is only a part of the message. Those that end in a colon and a space fix
    // the place of the mistake and leave the wording open.
    const struct
    {
        const char* Json;
        const char* Expected;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}, {"type": "Nope"}]}]})",
         "test.json: /objects/0/components/1/type: unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "cuont": 1}]}]})",
         "test.json: /objects/0/components/0/cuont: unknown field 'cuont' of Settings"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": "three"}]}]})",
         "test.json: /objects/0/components/0/count: "},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": 1.5}]}]})",
         "test.json: /objects/0/components/0/count: "},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Settings", "other": "Ghost"}]}]}]})",
         "test.json: /objects/0/children/0/components/0/other: dangling reference: no object has the id "
         "'Ghost'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "tuning": "Missing"}]}]})",
         "test.json: /objects/0/components/0/tuning: dangling reference: no data asset is named 'Missing'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "mood": "Happy"}]}]})",
         "test.json: /objects/0/components/0/mood: "},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "offset": [1, 2]}]}]})",
         "test.json: /objects/0/components/0/offset: "},
        {R"({"objects": [{"name": "A", "colour": "red"}]})", "test.json: /objects/0/colour: "},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "weights": [0.5, "x"]}]}]})",
         "test.json: /objects/0/components/0/weights/1: expected a number, found a text"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C", "position": [0, true, 0]}]}]})",
         "test.json: /objects/0/children/1/position/1: expected a number, found true/false"},
        {R"({"objects": [{"name": "A"}], "templates": [{"name": "T", "components": [{"type": "Settings",
           "offset": [1, 2, 1e39]}]}]})",
         "test.json: /templates/0/components/0/offset/2: the number 1e+39 is beyond the range of a float"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "other": "A"}]}]})",
         "object 'A' has no Recorder component"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Json);
        Journal::Current().Clear();
        // A healthy object goes first, to show that nothing of a failed load runs; it shifts the index.
        std::string json = c.Json;
        // The 13 characters replaced are the opening {"objects": [ of the case, so every case has
        // to begin with exactly that text. The new object goes in front of "A", which moves from
        // index 0 to 1.
        json.replace(0, 13, R"({"objects": [{"name": "Alive", "components": [{"type": "Recorder"}]}, )");
        const std::string error = LoadError(json);
        std::string expected = c.Expected;
        // Brings the expected path in line with the object put in front: /objects/0/colour becomes
        // /objects/1/colour. Cases without such a path, like the one in /templates/0 and the
        // missing Recorder, stay as they are.
        if (auto at = expected.find("/objects/0"); at != std::string::npos)
            expected.replace(at, 10, "/objects/1");
        EXPECT_THAT(error, HasSubstr(expected));
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // "Alive" carries a Recorder, so had the scene begun to run, the journal would show it.
        EXPECT_TRUE(Journal::Current().Entries.empty()) << "a half-loaded scene must not run";
        EXPECT_TRUE(engine.GetScene().Objects().empty());
    }
}

TEST_F(SceneLoadingTest, AFailedLoadKeepsTheSceneThatWasRunning)
{
    ASSERT_EQ(LoadError(R"({"objects": [{"name": "Old", "components": [{"type": "Recorder"}]}]})"), "");
    // The second scene fails on its component type. The next test asks the same of a load that
    // gets as far as injection.
    EXPECT_NE(LoadError(R"({"objects": [{"name": "New", "components": [{"type": "Nope"}]}]})"), "");
    EXPECT_NE(engine.GetScene().Find("Old"), nullptr);
    EXPECT_EQ(engine.GetScene().Find("New"), nullptr);
}

TEST_F(SceneLoadingTest, ALoadWhoseInjectionFailsLeavesTheRunningSceneAsItWas)
{
    // The installer binds both Services, so the Client on "Old" gets all it asks for. The label
    // "Old" marks this scene's entries in the journal.
    const char* running = R"({"objects": [
        {"name": "Services", "components": [{"type": "ClientInstaller", "plain": "Plain", "special": "Special"}]},
        {"name": "Plain", "components": [{"type": "Service"}]},
        {"name": "Special", "components": [{"type": "Service"}]},
        {"name": "Old", "components": [{"type": "Client"}, {"type": "Recorder", "label": "Old"}]}]})";
    ASSERT_EQ(LoadError(running), "");
    engine.Frames(1);
    const size_t objects = engine.GetScene().Objects().size();
    // Drops what the running scene has written so far, so that the checks at the end see only what
    // came after the failed load.
    Journal::Current().Entries.clear();

    // The new scene has a Client but no installer. It must fail although the running scene has a
    // Service bound, which shows that a new scene does not borrow the bindings of the old one.
    const std::string error = LoadError(R"({"objects": [
        {"name": "New", "components": [{"type": "Client"}, {"type": "Recorder", "label": "New"}]}]})");
    EXPECT_THAT(error, HasSubstr("test.json"));
    EXPECT_THAT(error, HasSubstr("Service"));
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";

    EXPECT_EQ(engine.GetScene().Objects().size(), objects);
    EXPECT_EQ(engine.GetScene().Find("New"), nullptr);
    // Looks the binding up again in the container itself, since a failed load that had cleared or
    // replaced it would not show in the list of objects.
    EXPECT_EQ(engine.GetScene().Container().Resolve<Service>("special"),
              engine.Object("Special").GetComponent<Service>())
        << "the running scene keeps its bindings";
    engine.Frames(1);
    EXPECT_THAT(Journal::Current().Entries, ::testing::Contains("Old.Update")) << "the old scene goes on";
    // Needs the check before it: on an empty journal this one would hold as well, even if the old
    // scene had stopped.
    EXPECT_THAT(Journal::Current().Entries, ::testing::Each(::testing::StartsWith("Old.")))
        << "nothing of the new one ran";
}

TEST_F(SceneLoadingTest, InjectionFillsSingleAndIdBindingsAndNamesWhatIsMissing)
{
    ASSERT_EQ(LoadError(R"({"objects": [
        {"name": "Services", "components": [{"type": "ClientInstaller", "plain": "Plain", "special": "Special"}]},
        {"name": "Plain", "components": [{"type": "Service"}]},
        {"name": "Special", "components": [{"type": "Service"}]},
        {"name": "Sleeper", "active": false, "components": [{"type": "Client"}]}]})"),
              "");
    const auto& client = engine.Component<Client>("Sleeper");
    EXPECT_EQ(client.m_Service, engine.Object("Plain").GetComponent<Service>())
        << "inactive objects are injected too";
    EXPECT_EQ(client.m_Named, engine.Object("Special").GetComponent<Service>());

    // Without "special" the installer binds only the plain Service, so m_Service can be filled and
    // m_Named cannot. The message has to give the type, the id and the class that asked, or the
    // missing binding would be hard to find.
    const std::string error = LoadError(R"({"objects": [
        {"name": "Services", "components": [{"type": "ClientInstaller", "plain": "Plain"}]},
        {"name": "Plain", "components": [{"type": "Service"}]},
        {"name": "Needy", "components": [{"type": "Client"}]}]})");
    EXPECT_THAT(error, HasSubstr("Service"));
    EXPECT_THAT(error, HasSubstr("special"));
    EXPECT_THAT(error, HasSubstr("Client"));
}

TEST_F(SceneLoadingTest, CopiesOfATemplatePointIntoThemselvesAndAreInjected)
{
    // The template's "target" names the template itself and "other" an object outside it, the two
    // cases that copying must treat differently. "Plain" is bound both ways because the Client
    // needs both bindings.
    ASSERT_EQ(LoadError(R"({"objects": [
        {"name": "Services", "components": [{"type": "ClientInstaller", "plain": "Plain", "special": "Plain"}]},
        {"name": "Plain", "components": [{"type": "Service"}]},
        {"name": "Outside", "components": [{"type": "Recorder"}]}],
        "templates": [{"name": "T", "components": [{"type": "Client"}, {"type": "Settings", "target": "T", "other": "Outside"}]}]})"),
              "");
    SceneObject* original = nullptr;
    // Templates are kept among the scene's objects and are told apart only by IsTemplate, so code
    // that walks over Objects() meets them too.
    for (const auto& o : engine.GetScene().Objects())
        if (o->IsTemplate())
            original = o.get();
    ASSERT_NE(original, nullptr);
    SceneObject& copy = engine.GetScene().Instantiate(*original);
    // A reference to the template within itself is moved over to the copy, while the one to
    // "Outside" below goes on pointing to the same object. Without this, each copy would act on
    // the template.
    EXPECT_EQ(copy.GetComponent<Settings>()->target, &copy);
    EXPECT_EQ(copy.GetComponent<Settings>()->other, engine.Object("Outside").GetComponent<Recorder>());
    EXPECT_EQ(copy.GetComponent<Client>()->m_Service, engine.Object("Plain").GetComponent<Service>());
    EXPECT_TRUE(copy.ActiveInHierarchy());
    EXPECT_FALSE(copy.IsTemplate());
}

TEST_F(SceneLoadingTest, DataAssetsAreNamedByTheirFileUnlessTheyNameThemselves)
{
    // The process id keeps test runs at the same time apart. As ids are used again, a folder left
    // by an earlier run is removed first, or its files would be loaded too.
    const fs::path dir = fs::temp_directory_path() / ("starwreck-assets-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before LoadDirectory reads it.
    std::ofstream(dir / "SpeedTrack.json") << R"({"type": "Tuning", "speed": 7})";
    std::ofstream(dir / "other.json") << R"({"type": "Tuning", "name": "Renamed", "steps": [1, 2]})";
    AssetLibrary library;
    library.LoadDirectory(dir);
    ASSERT_NE(library.Find<Tuning>("SpeedTrack"), nullptr);
    EXPECT_FLOAT_EQ(library.Find<Tuning>("SpeedTrack")->speed, 7.0f);
    ASSERT_NE(library.Find<Tuning>("Renamed"), nullptr);
    // A name in the data replaces the file's name and is not added to it, so "other" finds
    // nothing.
    EXPECT_EQ(library.Find<Tuning>("other"), nullptr);

    // The folder now holds two good files and a bad one. A second library reads it, so the assets
    // already loaded by the first play no part.
    std::ofstream(dir / "broken.json") << R"({"type": "Tuning", "speed": "fast"})";
    AssetLibrary strict;
    try
    {
        strict.LoadDirectory(dir);
        // Does not leave the test as FAIL would, so the folder is still removed below.
        ADD_FAILURE() << "a wrong type must be refused";
    }
    catch (const SceneLoadError& e)
    {
        EXPECT_THAT(std::string(e.what()), HasSubstr("broken.json: /speed: "));
    }
    fs::remove_all(dir);
}
} // namespace
