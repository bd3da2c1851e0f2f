// Buttons through the input path: a press on the rectangle and a release on it click; sliding off,
// pressing beside it, or a button that is not interactable do not; the button drawn on top takes the
// press whatever order the buttons tick in.

#include "support/TestEngine.h"

#include "platform/core/PlatformTypes.h"
#include "platform/data/Fields.h"
#include "platform/input/Input.h"
#include "platform/render/CanvasGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace
{
// What the buttons' scene events call.
class ClickLog : public Component
{
  public:
    static void Describe(Fields<ClickLog>& f) { f.Method("Note", &ClickLog::Note); }
    // Each call appends one entry, so the log's size counts the clicks and its contents show which
    // button made them.
    void Note(std::string what) { Entries.push_back(std::move(what)); }
    std::vector<std::string> Entries;
};

// The default 540 x 960 window shows the canvas at half size: a 200 x 100 button at the centre covers
// screen x 220..320, y 455..505.
constexpr glm::vec2 ON{270, 480}, ALSO_ON{315, 500}, BESIDE{330, 480};

// The fixture's scene has a fixed wiring: a click logs the button's own name on "Log" and then
// activates "Badge". Both targets are found by name, so the scene that Load builds has to contain
// them.
class ButtonTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterPlatformTypes();
        RegisterType<ClickLog>("ClickLog");
    }

    // The order of the components matters to one test, which removes the Button by its index, 2.
    // The two onClick entries are wired in order: the note in the log first, the badge second. The
    // name serves as object name, target graphic and logged argument at once, so a log entry
    // identifies its button.
    static nlohmann::json ButtonObject(const std::string& name, bool interactable = true)
    {
        return {{"name", name},
                {"components",
                 {{{"type", "RectTransform"}, {"sizeDelta", {200, 100}}},
                  {{"type", "Image"}},
                  {{"type", "Button"},
                   {"interactable", interactable},
                   {"targetGraphic", name},
                   {"onClick",
                    {{{"target", "Log"}, {"component", "ClickLog"}, {"method", "Note"}, {"argument", name}},
                     {{"target", "Badge"}, {"method", "SetActive"}, {"argument", true}}}}}}}};
    }
    // Takes the children by value, so adding the badge leaves the caller's list alone. The badge
    // starts inactive, which makes its being active later proof that a click ran the second wired
    // call. One frame is run before the test queues input.
    void Load(nlohmann::json canvasChildren)
    {
        canvasChildren.push_back({{"name", "Badge"}, {"active", false}});
        t.Load(nlohmann::json{
            {"objects",
             {{{"name", "Log"}, {"components", {{{"type", "ClickLog"}}}}},
              {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", canvasChildren}}}}}
                   .dump());
        t.Frames(1);
    }
    Input& In() { return t.Get().GetInput(); }
    // Looks the log up again on each call, so it follows the scene that is loaded now, even after
    // a test has replaced its engine.
    std::vector<std::string>& Clicks() { return t.Component<ClickLog>("Log").Entries; }

    TestEngine t;
};

TEST_F(ButtonTest, APressAndAReleaseOnTheRectangleClickOnceOnTheRelease)
{
    Load({ButtonObject("Buy")});
    Button& button = t.Component<Button>("Buy");
    In().QueuePress(ON);
    t.Frames(1);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(button.CurrentTint(), button.pressedTint);
    EXPECT_EQ(t.Component<Image>("Buy").Tint(), button.pressedTint) << "its image is drawn pressed";
    t.Frames(5);
    EXPECT_TRUE(Clicks().empty()) << "holding does not click";
    // The release is at another point than the press, yet inside the rectangle (315 <= 320 and 500
    // <= 505): a click needs the same button, not the same pixel.
    In().QueueRelease(ALSO_ON);
    t.Frames(1);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Buy"});
    EXPECT_TRUE(t.Object("Badge").ActiveSelf()) << "every wired call runs, in order";
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(t.Component<Image>("Buy").Tint(), glm::vec4(1.0f));
    // Further frames without input must not repeat the click.
    t.Frames(3);
    EXPECT_EQ(Clicks().size(), 1u);
}

TEST_F(ButtonTest, OnlyAPressAndAReleaseBothOnTheButtonClick)
{
    struct Step
    {
        enum Kind
        {
            Press,
            Move,
            Release
        } What;
        glm::vec2 At;
    };
    struct Case
    {
        const char* Name;
        std::vector<Step> Steps;
        bool Clicks;
    };
    // BESIDE has x 330, ten pixels past the right edge at 320. The edge case presses the
    // bottom-left corner (270 - 50, 480 - 25) and releases on the top-right one (270 + 50, 480 +
    // 25), so the bounds count as inside at both ends. Sliding off does not cancel a press; where
    // the release lands decides.
    const Case cases[] = {
        {"released beside it", {{Step::Press, ON}, {Step::Release, BESIDE}}, false},
        {"pressed beside it", {{Step::Press, BESIDE}, {Step::Move, ON}, {Step::Release, ON}}, false},
        {"slid off and back",
         {{Step::Press, ON}, {Step::Move, BESIDE}, {Step::Move, ON}, {Step::Release, ON}},
         true},
        {"on its very edge", {{Step::Press, {220, 455}}, {Step::Release, {320, 505}}}, true},
    };
    for (const Case& c : cases)
    {
        // A new engine for each case gives an empty log and no press or pointer position left over
        // from the case before.
        t = TestEngine();
        Load({ButtonObject("Buy")});
        for (const Step& s : c.Steps)
        {
            if (s.What == Step::Press)
                In().QueuePress(s.At);
            else if (s.What == Step::Move)
                In().QueueMove(s.At);
            else
                In().QueueRelease(s.At);
            // One frame for each step, so a move is processed while the pointer is at that point
            // and not merged with the next step.
            t.Frames(1);
        }
        EXPECT_EQ(Clicks().size(), c.Clicks ? 1u : 0u) << c.Name;
    }
}

TEST_F(ButtonTest, AButtonThatIsNotInteractableIsNeverPressed)
{
    // The three buttons share the same rectangle at the centre, so a single press at ON tries them
    // together. They are ruled out in different ways: by their own flag, by a group that is not
    // interactable, and by a group that does not block raycasts.
    Load({ButtonObject("Off", false),
          {{"name", "Group"},
           {"components", {{{"type", "CanvasGroup"}, {"interactable", false}}}},
           {"children", {ButtonObject("Grouped")}}},
          {{"name", "Ghost"},
           {"components", {{{"type", "CanvasGroup"}, {"blocksRaycasts", false}}}},
           {"children", {ButtonObject("Ghosted")}}}});
    for (const char* name : {"Off", "Grouped", "Ghosted"})
    {
        EXPECT_FALSE(t.Component<Button>(name).IsInteractable()) << name;
        EXPECT_EQ(t.Component<Image>(name).Tint(), t.Component<Button>(name).disabledTint) << name;
    }
    In().QueuePress(ON);
    t.Frames(1);
    In().QueueRelease(ON);
    t.Frames(1);
    EXPECT_TRUE(Clicks().empty());

    // Turned interactable, the group's button works again.
    t.Component<CanvasGroup>("Group").interactable = true;
    // "Ghosted" comes later in the hierarchy and covers the same spot, but its group does not
    // block raycasts, so the press still reaches "Grouped".
    In().QueuePress(ON);
    In().QueueRelease(ON); // within one frame: the release is read after every press
    t.Frames(1);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Grouped"});
}

TEST_F(ButtonTest, OfOverlappingButtonsTheOneDrawnOnTopTakesThePress)
{
    // "Top" is later in the hierarchy, so drawn over "Below"; Below's button is added after the load,
    // so it ticks after Top's.
    nlohmann::json below = ButtonObject("Below");
    // Index 2 is the Button entry in ButtonObject's list, which leaves "Below" with its rectangle
    // and image until the button is added by hand.
    below["components"].erase(2);
    Load({{{"name", "Back"}, {"children", {below}}},
          {{"name", "Front"}, {"children", {ButtonObject("Top")}}}});
    Button& added = t.Object("Below").AddComponent<Button>();
    In().QueuePress(ON);
    t.Frames(1);
    EXPECT_TRUE(t.Component<Button>("Top").IsPressed());
    EXPECT_FALSE(added.IsPressed());
    In().QueueRelease(ON);
    t.Frames(1);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"Top"});

    // Hidden, the top one lets the press through.
    t.Object("Front").SetActive(false);
    // The added button lacks the wired calls from the scene data, so its click would not show in
    // the log. A listener of its own reports it instead.
    bool clicked = false;
    added.onClick.AddListener([&] { clicked = true; });
    In().QueuePress(ON);
    In().QueueRelease(ON);
    t.Frames(1);
    EXPECT_TRUE(clicked);
}

TEST_F(ButtonTest, AButtonHiddenWhilePressedForgetsThePress)
{
    Load({ButtonObject("Buy")});
    In().QueuePress(ON);
    t.Frames(1);
    t.Object("Buy").SetActive(false);
    // A whole frame passes while the button is hidden, and it is shown again before the release,
    // so the release meets an active button under the pointer. Just the forgotten press keeps it
    // from clicking.
    t.Frames(1);
    t.Object("Buy").SetActive(true);
    In().QueueRelease(ON);
    t.Frames(1);
    EXPECT_TRUE(Clicks().empty()) << "a release after the button went away is not a click";
    // A fresh press and release must still click: hiding drops the old press without leaving the
    // button stuck.
    In().QueuePress(ON);
    In().QueueRelease(ON);
    t.Frames(1);
    EXPECT_EQ(Clicks().size(), 1u);
}
} // namespace
