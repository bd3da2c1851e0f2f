// Scene and asset data a modder can hand the game: deep nesting, numbers out of range, names with control
// characters, a folder in place of a file. Each is refused with the one usual line (file: path: problem).

#include "support/TestEngine.h"

#include "platform/data/AssetLibrary.h"
#include "platform/data/Fields.h"
#include "platform/data/SceneLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
enum class Colour
{
    Red,
    Green,
    Blue
};
} // namespace

// The loader takes an enum either by name or by index, so the order of Names has to follow the
// order of the enumerators: "Blue" stands at index 2, the value of Colour::Blue.
template <> struct EnumNames<Colour>
{
    static constexpr std::array Names{"Red", "Green", "Blue"};
};

namespace
{
// Holds one field for each way a number can enter a component: a whole number, a float, the parts
// of a vector, an enum index and the elements of a list. Each has its own range check to meet in
// the tests below.
class Numbers : public Component
{
  public:
    int m_ID = 0;
    float speed = 1.0f;
    glm::vec3 offset{0.0f};
    Colour colour = Colour::Red;
    std::vector<int> steps;
    // The texts given here are the keys looked for in the data, and they come back as the last
    // parts of the path in an error, as in /objects/0/components/0/speed.
    static void Describe(Fields<Numbers>& f)
    {
        f.Field("m_ID", &Numbers::m_ID)
            .Field("speed", &Numbers::speed)
            .Field("offset", &Numbers::offset)
            .Field("colour", &Numbers::colour)
            .Field("steps", &Numbers::steps);
    }
};

class Tuning : public DataAsset
{
  public:
    float rate = 1.0f;
    static void Describe(Fields<Tuning>& f) { f.Field("rate", &Tuning::rate); }
};

// GoogleTest builds a new fixture for each test, so each starts with its own engine and an empty
// scene. Within one test the engine is shared by successive loads.
class HardenedLoadingTest : public ::testing::Test
{
  protected:
    // The names must be registered before the first load, or "Numbers" itself would be refused as
    // an unknown component type and hide the error a test is after.
    void SetUp() override
    {
        RegisterType<Numbers>("Numbers");
        RegisterType<Tuning>("HardenedTuning");
    }

    // Parses the text as a file would be, loads it, and returns the error (empty when it loaded).
    std::string LoadError(const std::string& text)
    {
        // Errors from parsing and from building the scene arrive here alike, as both throw
        // SceneLoadError. Any other exception passes through and fails the test. After a
        // successful load the scene stays in the engine, so a test can go on to look at its
        // components.
        try
        {
            engine.Get().LoadScene(ParseJsonText(text, "mod.json"), "mod.json");
            return "";
        }
        catch (const SceneLoadError& e)
        {
            return e.what();
        }
    }
    // The fields are raw JSON pasted behind the type, so at least one is needed and no comma may
    // follow the last. The component sits on object "A", which makes each path start with
    // /objects/0/components/0.
    std::string NumbersError(const std::string& fields)
    {
        return LoadError(R"({"objects": [{"name": "A", "components": [{"type": "Numbers", )" + fields +
                         "}]}]}");
    }

    // Wraps a "Leaf" in the given number of objects "L", so the scene is depth + 1 objects deep:
    // Nested(1) is one L with the Leaf as its child. The text is built in loops, as recursion here
    // could itself run out of stack at 20,000 levels.
    static std::string Nested(int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += R"({"name": "L", "children": [)";
        text += R"({"name": "Leaf"})";
        for (int i = 0; i < depth; ++i)
            text += "]}";
        return R"({"objects": [)" + text + "]}";
    }

    TestEngine engine;
};

// ---- A: deep nesting --------------------------------------------------------------------------------

TEST_F(HardenedLoadingTest, ChildrenNestedTwentyThousandDeepAreRefusedQuicklyInOneLine)
{
    const auto started = std::chrono::steady_clock::now();
    const std::string error = LoadError(Nested(20000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Refused while parsing: 20,000 levels of children are 40,000 levels of JSON.
    EXPECT_THAT(error, HasSubstr("mod.json: /objects/0/children/0/children/0/"));
    // The outer object and its list are levels 1 and 2, and each L adds an object and a list. The
    // 511th L fills levels 1023 and 1024, so the 512th is the first thing refused.
    EXPECT_THAT(error, HasSubstr(": lists and objects nested deeper than 1024 levels"));
    EXPECT_THAT(error, HasSubstr("/children/0/.../")) << "the path's start and end, not 11,000 characters";
    EXPECT_LT(error.size(), 300u);
    EXPECT_THAT(error, Not(HasSubstr("\n")));
    EXPECT_LT(seconds, 2.0); // it took 8 s and 2 GB, or overflowed the stack
    EXPECT_TRUE(engine.GetScene().Objects().empty()) << "nothing of the refused scene is kept";
}

TEST_F(HardenedLoadingTest, ThirtyThousandLevelsOfAnyListAreRefusedWhileParsing)
{
    // Not scene objects but plain lists, nested past what any recursive walk of the data can take.
    std::string deep(30000, '[');
    // Every list is closed again, which leaves the depth as the only thing wrong with the text.
    deep += std::string(30000, ']');
    try
    {
        // Nothing is handed to the engine here, so the refusal has to come from ParseJsonText
        // alone.
        ParseJsonText(R"({"objects": [{"name": "A", "components": [{"type": "Numbers", "steps": )" + deep +
                          "}]}]}",
                      "mod.json");
        FAIL() << "no error";
    }
    catch (const SceneLoadError& e)
    {
        EXPECT_THAT(e.what(), HasSubstr("mod.json: /objects/0/components/0/steps/0/0/0/"));
        EXPECT_THAT(e.what(), HasSubstr(": lists and objects nested deeper than 1024 levels"));
    }
}

TEST_F(HardenedLoadingTest, ALongKeyAtEitherEndOfADeepPathIsCutWhereItStands)
{
    // With 200 characters, the key alone takes up most of the 300 allowed for the whole message
    // below, so shortening a path by its number of parts would not be enough.
    const std::string key(200, 'k');
    // The first text has the key at the start of the path, with 2,000 lists below it. In the
    // second, 1,023 lists and the object make 1,024 levels, and the list under the key is the one
    // too many.
    for (const std::string& text :
         {R"({")" + key + R"(": )" + std::string(2000, '[') + std::string(2000, ']') + "}",
          // the key is the last part of the path: 1,023 lists, the object, a list
          std::string(1023, '[') + R"({")" + key + R"(": [1]})" + std::string(1023, ']')})
    {
        try
        {
            ParseJsonText(text, "mod.json");
            // Unlike FAIL, this does not leave the test, so the second text is tried even if the
            // first one was wrongly accepted.
            ADD_FAILURE() << "no error";
        }
        catch (const SceneLoadError& e)
        {
            EXPECT_THAT(e.what(), HasSubstr("/...")) << e.what();
            EXPECT_THAT(e.what(), HasSubstr("nested deeper than 1024 levels"));
            EXPECT_LT(std::string(e.what()).size(), 300u);
        }
    }
}

// Nested(400) is 803 levels of JSON, which the parser's limit of 1024 would let through. Only the
// separate limit on scene objects can refuse it, and that one has to hold inside LoadScene.
TEST_F(HardenedLoadingTest, SceneDataBuiltInCodeIsBoundedToo)
{
    // Engine::LoadScene takes parsed data from anywhere, not only from ParseJsonText.
    const nlohmann::json data = nlohmann::json::parse(Nested(400));
    try
    {
        engine.Get().LoadScene(data, "code.json");
        FAIL() << "no error";
    }
    catch (const SceneLoadError& e)
    {
        EXPECT_THAT(e.what(), HasSubstr("scene objects nested deeper than 256 levels of children"));
    }
}

TEST_F(HardenedLoadingTest, TwoHundredFiftySixLevelsStillLoad)
{
    // Here the Leaf would be the 257th level, one too many. The JSON is only 515 levels deep, so
    // the message comes from the scene's limit and not from the parser's.
    EXPECT_THAT(LoadError(Nested(256)),
                HasSubstr("/children/0: scene objects nested deeper than 256 levels"));
    EXPECT_EQ(LoadError(Nested(255)), ""); // the leaf is the 256th level
    // An empty error alone would not show that the load went all the way down; finding the
    // innermost object does.
    EXPECT_NO_THROW(engine.Object("Leaf"));
}

// ---- D: numbers beyond double range ---------------------------------------------------------------

TEST_F(HardenedLoadingTest, ANumberBeyondDoubleRangeNamesFileAndPath)
{
    EXPECT_EQ(LoadError(R"({"objects": [{"name": "A", "position": [0, 1e999, 0]}]})"),
              "mod.json: /objects/0/position/1: the number 1e999 is beyond the range of a double");
    // The number is quoted as it was written, capital E and plus sign included, since no double
    // could hold it to be printed again.
    EXPECT_EQ(NumbersError(R"("speed": -2E+400)"),
              "mod.json: /objects/0/components/0/speed: the number -2E+400 is beyond the range of a double");
}

TEST_F(HardenedLoadingTest, ANumberBeyondDoubleRangeInAnAssetNamesTheAssetFile)
{
    AssetLibrary library;
    try
    {
        // The first text of the pair stands in for the file's path and opens the message. The
        // asset is the root of its document, so the path inside it is just /rate.
        library.LoadTexts({{"assets/Fast.json", R"({"type": "HardenedTuning", "rate": 1e999})"}});
        FAIL() << "no error";
    }
    catch (const SceneLoadError& e)
    {
        EXPECT_STREQ(e.what(), "assets/Fast.json: /rate: the number 1e999 is beyond the range of a double");
    }
    EXPECT_EQ(library.Count(), 0u);
}

TEST_F(HardenedLoadingTest, BadJsonKeepsItsMessage)
{
    EXPECT_THAT(LoadError(R"({"objects": [)"), HasSubstr("mod.json: /: not valid JSON (at byte "));
    EXPECT_THAT(LoadError(R"({"objects": [)"), HasSubstr("syntax error while parsing value"));
}

// ---- E: control characters in echoed names -------------------------------------------------------

TEST_F(HardenedLoadingTest, ANewlineInAnUnknownTypeNameIsEscapedToKeepOneLine)
{
    // The raw string passes \n on to JSON, which turns it into a real line break in the type name.
    // The message must hold a backslash and an n instead.
    EXPECT_EQ(LoadError(R"({"objects": [{"name": "A", "components": [{"type": "Bad\nType"}]}]})"),
              "mod.json: /objects/0/components/0/type: unknown component type 'Bad\\nType'");
}

TEST_F(HardenedLoadingTest, ControlCharactersInAnUnknownFieldAndInThePathAreEscaped)
{
    EXPECT_EQ(
        NumbersError(R"("spe\red\u001b[2J": 1)"),
        "mod.json: /objects/0/components/0/spe\\red\\x1b[2J: unknown field 'spe\\red\\x1b[2J' of Numbers");
}

TEST_F(HardenedLoadingTest, ATabInAReferenceIsEscaped)
{
    EXPECT_EQ(NumbersError(R"("colour": "Pink\tish")"),
              "mod.json: /objects/0/components/0/colour: 'Pink\\tish' is not one of Red, Green, Blue");
}

// ---- F: numbers out of range are refused like wrong types ------------------------------------------

TEST_F(HardenedLoadingTest, AWholeNumberBeyondIntIsRefusedNotWrapped)
{
    // 4294967298 used to become 2 and clash with another node's id.
    EXPECT_EQ(
        NumbersError(R"("m_ID": 4294967298)"),
        "mod.json: /objects/0/components/0/m_ID: expected a whole number from -2147483648 to 2147483647, "
        "found 4294967298");
    EXPECT_THAT(NumbersError(R"("m_ID": -2147483649)"), HasSubstr("found -2147483649"));
    EXPECT_THAT(NumbersError(R"("steps": [1, 2147483648])"),
                HasSubstr("/steps/1: expected a whole number from"));
    // Both ends of the int range are still accepted, so the check must not be off by one.
    EXPECT_EQ(NumbersError(R"("m_ID": 2147483647, "steps": [-2147483648])"), "");
    EXPECT_EQ(engine.Component<Numbers>("A").m_ID, 2147483647);
    EXPECT_EQ(engine.Component<Numbers>("A").steps, std::vector<int>{std::numeric_limits<int>::min()});
}

TEST_F(HardenedLoadingTest, AFloatBeyondFloatRangeIsRefusedNotInfinity)
{
    // 1e39 fits a double, so the parser takes it and the refusal comes when the value goes into a
    // float. By then only the parsed value is known, hence 1e+39 in the message where the data
    // says 1e39.
    EXPECT_EQ(NumbersError(R"("speed": 1e39)"),
              "mod.json: /objects/0/components/0/speed: the number 1e+39 is beyond the range of a float");
    EXPECT_THAT(NumbersError(R"("offset": [0, -1e39, 0])"),
                HasSubstr("/offset/1: the number -1e+39 is beyond the range of a float"));
    EXPECT_THAT(LoadError(R"({"objects": [{"name": "A", "scale": [1, 1, 4e38]}]})"),
                HasSubstr("/objects/0/scale/2: the number 4e+38 is beyond the range of a float"));
    // The largest float is about 3.4028e38, so this value lies just inside the range.
    EXPECT_EQ(NumbersError(R"("speed": 3.4e38)"), "");
    EXPECT_FLOAT_EQ(engine.Component<Numbers>("A").speed, 3.4e38f);
}

TEST_F(HardenedLoadingTest, AnEnumIndexBeyondIntDoesNotWrapIntoTheNames)
{
    // 4294967298 is 2^32 + 2. Cut to 32 bits it would be 2 and pass for Blue.
    EXPECT_THAT(NumbersError(R"("colour": 4294967298)"),
                HasSubstr("expected one of Red, Green, Blue, found"));
    EXPECT_THAT(NumbersError(R"("colour": -1)"), HasSubstr("expected one of Red, Green, Blue, found"));
    EXPECT_EQ(NumbersError(R"("colour": 2)"), "");
    EXPECT_EQ(engine.Component<Numbers>("A").colour, Colour::Blue);
}

// ---- a folder named as a scene ----------------------------------------------------------------------

TEST_F(HardenedLoadingTest, AFolderNamedAsASceneIsRefusedLikeAMissingFile)
{
    // The random suffix keeps test runs at the same time from using, or removing, each other's
    // folder.
    const fs::path folder =
        fs::temp_directory_path() / ("starwreck-folder-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    try
    {
        engine.Get().LoadScene(folder);
        FAIL() << "no error";
    }
    catch (const SceneLoadError& e)
    {
        // No document was read, so there is no place in it to name and the path is the bare root.
        EXPECT_EQ(std::string(e.what()), folder.string() + ": /: cannot open the file (it is a folder)");
    }
    fs::remove_all(folder);
}
} // namespace
