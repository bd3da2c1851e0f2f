// Popups: the order of a Show and a Close, one close callback per showing, the closing animation that
// keeps the panel up for 0.5 s, a showing that closes only once, the death popup's loss lines, the
// tutorial panels and the buttons wired to them in scene data.

#include "support/TestEngine.h"

#include "game/GameTypes.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Button.h"
#include "presentation/DeathPopup.h"
#include "presentation/ShuttlePopup.h"
#include "presentation/TutorialPopup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
// Adds up exactly in binary: 0.5 s is 8 frames.
constexpr float DT = 0.0625f;

// One entry of a button's onClick list. The argument is left out when null, so "Close" gets a call
// without one, while "ShowTutorial" carries its 2.
nlohmann::json Call(const std::string& target, const std::string& component, const std::string& method,
                    nlohmann::json argument = nullptr)
{
    nlohmann::json call = {{"target", target}, {"component", component}, {"method", method}};
    if (!argument.is_null())
        call["argument"] = argument;
    return call;
}

// A loss line that starts hidden: the item component sits on the line itself and finds its label,
// a child object, by name. For i = 1 the objects are "Loss 1" and "Loss 1 Label", the names
// LossText and Active look up.
nlohmann::json LossLine(int i)
{
    const std::string name = "Loss " + std::to_string(i);
    return {{"name", name},
            {"active", false},
            {"components", {{{"type", "DeathPopupResourceItem"}, {"m_Label", name + " Label"}}}},
            {"children", {{{"name", name + " Label"}, {"components", {{{"type", "TextLabel"}}}}}}}};
}

nlohmann::json Panel(int i)
{
    return {{"name", "Panel " + std::to_string(i)}, {"active", false}};
}

// All popups of the suite in one scene, tied together by object name. The Shuttle Popup switches
// "Board" and "Leave" on and off, but the presses come from "Board Press" and "Leave Press" on the
// canvas, which stay on, so a test can press whatever the popup shows. "Nothing Lost" has no
// active flag and starts on, so the death popup has to switch it off itself.
nlohmann::json Scene()
{
    // This popup names its own object as the animator. That link is what gives it a closing
    // animation; "Plain Popup" has none and hides at once.
    nlohmann::json popupWithAnimator = {{"type", "Popup"}, {"m_Animator", "Animated Popup"}};
    return {
        {"objects",
         {{{"name", "Plain Popup"}, {"active", false}, {"components", {{{"type", "Popup"}}}}},
          {{"name", "Animated Popup"},
           {"active", false},
           {"components", {{{"type", "Animator"}}, popupWithAnimator}}},
          {{"name", "Death Popup"},
           {"active", false},
           {"components",
            {{{"type", "DeathPopup"},
              {"m_LossesResources", {"Loss 0", "Loss 1", "Loss 2"}},
              {"m_NothingLost", "Nothing Lost"}}}},
           {"children", {LossLine(0), LossLine(1), LossLine(2), {{"name", "Nothing Lost"}}}}},
          {{"name", "Tutorial Popup"},
           {"active", false},
           {"components",
            {{{"type", "TutorialPopup"}, {"m_TutorialPanels", {"Panel 0", "Panel 1", "Panel 2"}}}}},
           {"children", {Panel(0), Panel(1), Panel(2)}}},
          {{"name", "Shuttle Popup"},
           {"components",
            {{{"type", "ShuttlePopup"}, {"m_EnterButton", "Board"}, {"m_ExitButton", "Leave"}}}},
           {"children", {{{"name", "Board"}, {"active", false}}, {{"name", "Leave"}, {"active", false}}}}},
          {{"name", "Canvas"},
           {"components", {{{"type", "Canvas"}}}},
           {"children",
            {{{"name", "Tutorial Button"},
              {"components",
               {{{"type", "RectTransform"}},
                {{"type", "Button"},
                 {"onClick", {Call("Tutorial Popup", "TutorialPopup", "ShowTutorial", 2)}}}}}},
             {{"name", "Close Button"},
              {"components",
               {{{"type", "RectTransform"}},
                {{"type", "Button"}, {"onClick", {Call("Tutorial Popup", "TutorialPopup", "Close")}}}}}},
             {{"name", "Board Press"},
              {"components",
               {{{"type", "RectTransform"}},
                {{"type", "Button"}, {"onClick", {Call("Shuttle Popup", "ShuttlePopup", "EnterPressed")}}}}}},
             {{"name", "Leave Press"},
              {"components",
               {{{"type", "RectTransform"}},
                {{"type", "Button"},
                 {"onClick", {Call("Shuttle Popup", "ShuttlePopup", "ExitPressed")}}}}}}}}}}}};
}

class PopupTest : public ::testing::Test
{
  protected:
    // Runs once before the first fixture is built, so the component types are registered before a
    // scene naming them is loaded.
    static void SetUpTestSuite() { RegisterGameTypes(); }
    void SetUp() override
    {
        t.Get().LoadScene(Scene(), "popups.json");
        // This frame starts the objects that are on. Most popups are off in the scene and start
        // only in a frame after their first Show, which is why several tests run a frame between
        // Show and Close.
        t.Frames(1, DT);
    }

    template <class T = Popup> T& Get(const std::string& name) { return t.Component<T>(name); }
    // Reads the object's own flag, not its parent's. A panel inside a hidden popup counts as off
    // only if it was switched off itself.
    bool Active(const std::string& name) { return t.Object(name).ActiveSelf(); }
    // Notes what happens, with whether the popup is on at that moment.
    std::function<void()> Note(const std::string& what, const std::string& popup)
    {
        // The popup's state is read when the note runs, not when it is made, so each journal entry
        // records whether the callback came before or after the object was switched.
        return [this, what, popup] { journal.push_back(what + (Active(popup) ? " (on)" : " (off)")); };
    }
    void Click(const std::string& button) { t.Component<Button>(button).Click(); }
    std::string LossText(int i)
    {
        return t.Component<TextLabel>("Loss " + std::to_string(i) + " Label").Text();
    }

    TestEngine t;
    LogCapture log;
    std::vector<std::string> journal;
};

TEST_F(PopupTest, ShowRaisesOnOpenBeforeTheObjectIsOnAndCloseHidesItThenRunsTheCallbackThenTheSubscribers)
{
    Popup& popup = Get("Plain Popup");
    // Of the notes in this test, this is the only one raised by Show. Its "(off)" shows that
    // OnOpen comes before the object is switched on, so a subscriber can prepare the content
    // unseen.
    popup.OnOpen.Subscribe(Note("open", "Plain Popup"));
    popup.OnClose.Subscribe(Note("first subscriber", "Plain Popup"));
    popup.OnClose.Subscribe(Note("second subscriber", "Plain Popup"));

    popup.Show(Note("callback", "Plain Popup"));
    EXPECT_TRUE(Active("Plain Popup"));
    popup.Close();

    EXPECT_THAT(journal, ElementsAre("open (off)", "callback (off)", "first subscriber (off)",
                                     "second subscriber (off)"));
    EXPECT_EQ(log.Count("Plain Popup is closed"), 1);
}

TEST_F(PopupTest, ANewShowReplacesTheCloseCallbackAndKeepsTheSubscribers)
{
    DeathPopup& popup = Get<DeathPopup>("Death Popup");
    popup.OnClose.Subscribe(Note("subscriber", "Death Popup"));
    // Switches the line on before the popup is shown, so that the close below has something to
    // hide.
    popup.SetLossText(0, 3);
    popup.Show(Note("first callback", "Death Popup"));
    t.Frames(1, DT); // started: its loss lines are cleared on every close from now on
    // A Show on an open popup is not a close: "first callback" is dropped without running, while
    // the subscriber stays and is called once.
    popup.Show(Note("second callback", "Death Popup"));
    popup.Close();

    EXPECT_THAT(journal, ElementsAre("second callback (off)", "subscriber (off)"));
    EXPECT_FALSE(Active("Loss 0")) << "a close hides every loss line";

    // The next showing without a callback calls only the subscribers.
    journal.clear();
    // A callback belongs to one showing. If the second one were kept after its close, it would
    // turn up in the journal here.
    popup.Show();
    popup.Close();
    EXPECT_THAT(journal, ElementsAre("subscriber (off)"));
}

TEST_F(PopupTest, WithAnAnimatorTheCloseAnimationKeepsThePopupOnForHalfASecondAfterTheCallbacksHaveRun)
{
    Popup& popup = Get("Animated Popup");
    popup.Show(Note("callback", "Animated Popup"));
    t.Frames(2, DT);
    // The callbacks run inside Close, while the panel is still up, hence "(on)" where the plain
    // popup notes "(off)".
    popup.Close();

    EXPECT_THAT(journal, ElementsAre("callback (on)"));
    EXPECT_EQ(t.Component<Animator>("Animated Popup").TriggerCount(Popup::CLOSE_TRIGGER), 1);
    // 7 frames are 7 * 0.0625 = 0.4375 s, just short of the wait; the eighth makes exactly 0.5 s
    // and switches the popup off.
    t.Frames(7, DT);
    EXPECT_TRUE(Active("Animated Popup")) << "still playing the closing animation after 7/16 s";
    t.Frames(1, DT);
    EXPECT_FALSE(Active("Animated Popup")) << "off once 0.5 s have passed";
}

// A second tap on the close button during the closing animation used to run the revival twice.
TEST_F(PopupTest, AShowingClosesOnceWhetherClosingOrAlreadyHidden)
{
    // The same calls meet different states: after its first Close the plain popup is already
    // hidden, while the animated one is on and closing. Both have to ignore the repeats.
    for (const char* name : {"Plain Popup", "Animated Popup"})
    {
        SCOPED_TRACE(name);
        journal.clear();
        log.Clear();
        Popup& popup = Get(name);
        Connection subscriber = popup.OnClose.Subscribe(Note("subscriber", name));

        popup.Close(); // never shown
        popup.Show(Note("callback", name));
        popup.Close();
        popup.Close(); // hidden, or still playing its closing animation
        // 4 frames are 0.25 s, half of the closing animation, so the next Close still lands inside
        // it for the animated popup. The 8 frames after that take it past the end.
        t.Frames(4, DT);
        popup.Close();
        t.Frames(8, DT);
        popup.Close(); // hidden for good

        // Two entries for five calls of Close: one callback and one subscriber. An assert, because
        // the next lines index the journal.
        ASSERT_EQ(journal.size(), 2u);
        // Only the start of the entry is compared, as the ending is "(off)" for the plain popup
        // and "(on)" for the animated one.
        EXPECT_EQ(journal[0].rfind("callback", 0), 0u);
        EXPECT_EQ(journal[1].rfind("subscriber", 0), 0u);
        EXPECT_EQ(log.Count(std::string(name) + " is closed"), 1);
        EXPECT_FALSE(Active(name));

        // The next showing closes again.
        popup.Show(Note("again", name));
        popup.Close();
        // The two entries from before plus "again" and the subscriber: ignoring repeated closes
        // must not block the close of a new showing.
        EXPECT_EQ(journal.size(), 4u);
        popup.OnClose.Unsubscribe(subscriber);
    }
}

// The close has already arranged for the popup to be switched off after 0.5 s. A new Show has to
// cancel that, or the popup would vanish under the player partway through its new showing.
TEST_F(PopupTest, AShowDuringTheClosingAnimationKeepsThePopupOn)
{
    Popup& popup = Get("Animated Popup");
    popup.Show();
    popup.Close();
    t.Frames(2, DT);
    popup.Show(Note("callback", "Animated Popup"));
    // 16 frames are a full second, well past the moment the first close would have hidden the
    // popup.
    t.Frames(16, DT);
    EXPECT_TRUE(Active("Animated Popup"));
    popup.Close();
    EXPECT_THAT(journal, ElementsAre("callback (on)"));
    // The second close gets its full 8 frames, with nothing left over from the interrupted one.
    t.Frames(8, DT);
    EXPECT_FALSE(Active("Animated Popup"));
}

TEST_F(PopupTest, LossLinesShowTheAmountAsTheGameWritesFloatsAndACloseHidesThemAll)
{
    DeathPopup& popup = Get<DeathPopup>("Death Popup");
    const struct
    {
        int Line;
        float Amount;
        const char* Text;
    } cases[] = {{0, 7.0f, "7"}, {1, 7.5f, "7.5"}, {2, 0.0f, "0"}, {0, 12.25f, "12.25"}, {1, 0.1f, "0.1"}};
    for (const auto& c : cases)
    {
        popup.SetLossText(c.Line, c.Amount);
        EXPECT_EQ(LossText(c.Line), c.Text) << c.Amount;
        EXPECT_TRUE(Active("Loss " + std::to_string(c.Line)));
    }

    // Both sides of the valid range 0 to 2: one past the last line and one below the first. Each
    // logs its own message, hence the count of 2.
    popup.SetLossText(3, 1.0f);
    popup.SetLossText(-1, 1.0f);
    EXPECT_EQ(log.CountContaining("has no loss line"), 2)
        << "an index without a line is reported, not a crash";

    popup.Show();
    // Without this frame the popup would not have started, and the close would leave the lines on.
    t.Frames(1, DT);
    popup.Close();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Active("Loss " + std::to_string(i)));
}

// A death with nothing carried sets no loss line: the popup says nothing was lost rather than showing
// an empty list under its heading, and only then.
TEST_F(PopupTest, TheDeathPopupSaysNothingWasLostExactlyWhenNoLossLineIsShown)
{
    DeathPopup& popup = Get<DeathPopup>("Death Popup");
    // The deaths run in order on one popup, so each depends on the close before it. The last one
    // expects the message again, which fails if the earlier lines are still on. The third shows
    // that a line with amount 0 counts as a line.
    const struct
    {
        const char* Name;
        std::vector<std::pair<int, float>> Losses;
        bool NothingLost;
    } deaths[] = {
        {"the first death, nothing carried", {}, true},
        {"a death that drops iron", {{0, 3.0f}}, false},
        {"a share too small to drop a unit", {{1, 0.0f}}, false},
        {"nothing carried again", {}, true},
    };
    for (const auto& d : deaths)
    {
        SCOPED_TRACE(d.Name);
        for (const auto& [line, amount] : d.Losses)
            popup.SetLossText(line, amount);
        popup.Show();
        t.Frames(1, DT);
        EXPECT_EQ(Active("Nothing Lost"), d.NothingLost);
        popup.Close();
        t.Frames(1, DT);
    }
}

TEST_F(PopupTest, TheTutorialPopupShowsExactlyThePanelItsButtonNamesAndItsCloseButtonHidesThemAll)
{
    // Goes through the call in the scene data, so it covers the target, the method name and the
    // argument together.
    Click("Tutorial Button"); // ShowTutorial(2), wired in scene data
    EXPECT_TRUE(Active("Tutorial Popup"));
    EXPECT_TRUE(Active("Panel 2"));
    Click("Close Button");
    EXPECT_FALSE(Active("Tutorial Popup"));
    EXPECT_FALSE(Active("Panel 2"));

    TutorialPopup& popup = Get<TutorialPopup>("Tutorial Popup");
    // Opening another panel after a close must not bring back the one shown before.
    popup.ShowTutorial(0);
    EXPECT_TRUE(Active("Panel 0"));
    EXPECT_FALSE(Active("Panel 2"));
    popup.Close();

    // The panels are numbered 0 to 2, so 3 is the first index without one. The popup stays off
    // rather than opening empty, and the log names the object and the index.
    popup.ShowTutorial(3);
    EXPECT_FALSE(Active("Tutorial Popup")) << "no panel, no popup";
    EXPECT_EQ(log.CountContaining("TutorialPopup on 'Tutorial Popup' has no panel 3"), 1);
}

TEST_F(PopupTest, TheShuttleButtonsWiredInSceneDataHideThemselvesAndCloseButtonsLeavesTheLeaveButton)
{
    ShuttlePopup& popup = Get<ShuttlePopup>("Shuttle Popup");
    // Each call switches its button on and stores what its press runs. Nothing goes into the
    // journal until a press.
    popup.ShowEnterButton([this] { journal.push_back("board"); });
    popup.ShowExitButton([this] { journal.push_back("leave"); });
    EXPECT_EQ(log.Count("Show Exit Button"), 1);

    // Hides the board button without running its callback, so "board" never reaches the journal.
    popup.CloseButtons();
    EXPECT_FALSE(Active("Board"));
    EXPECT_TRUE(Active("Leave")) << "only its own press hides the leave button";

    // Shown again with a new callback, which replaces the old one. The leave callback was stored
    // before CloseButtons and still has to run when its button is pressed.
    popup.ShowEnterButton([this] { journal.push_back("board again"); });
    Click("Board Press");
    Click("Leave Press");
    EXPECT_FALSE(Active("Board"));
    EXPECT_FALSE(Active("Leave"));
    EXPECT_THAT(journal, ElementsAre("board again", "leave"));
}
} // namespace
