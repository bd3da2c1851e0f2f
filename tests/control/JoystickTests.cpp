// The floating joystick, driven through the engine's input frame by frame.

#include "control/ControlTypes.h"
#include "control/Joystick.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr float FRAME = 1.0f / 60.0f;

// A screen-overlay canvas on a 1080 x 1920 window, so one pixel is one canvas unit and the canvas's
// origin is the screen point (540, 960). The ring is 200 wide: radius 100.
nlohmann::json JoystickObject(const std::string& name, bool moveAlong)
{
    return {
        {"name", name},
        {"components",
         {{{"type", "RectTransform"}, {"sizeDelta", {200, 200}}},
          {{"type", "Image"}},
          {{"type", "Joystick"},
           {"joystickBase", name},
           {"joystickButton", name + " Knob"},
           {"startActive", true},
           {"moveAlong", moveAlong}}}},
        {"children",
         {{{"name", name + " Knob"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}}}}};
}

class JoystickTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        RegisterPlatformTypes();
        RegisterControlTypes();
    }

    // `canvasPlacement` poses the canvas's node in the world (position, scale).
    void Load(bool moveAlong = false, bool second = false,
              nlohmann::json canvasPlacement = nlohmann::json::object(),
              nlohmann::json more = nlohmann::json::array())
    {
        nlohmann::json children = {JoystickObject("Joystick", moveAlong)};
        if (second)
            children.push_back(JoystickObject("Other", false));
        for (const auto& child : more)
            children.push_back(child);
        nlohmann::json canvas = {
            {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}};
        canvas.update(canvasPlacement);
        m_Engine.SetScreenSize({1080, 1920});
        m_Engine.LoadScene({{"objects", {canvas}}}, "joystick-test.json");
        m_Engine.Frame(FRAME); // starts
        m_Joystick = Find("Joystick")->GetComponent<Joystick>();
        Record(*m_Joystick);
    }

    SceneObject* Find(const std::string& name) { return m_Engine.GetScene().Find(name); }

    void Record(Joystick& j)
    {
        j.OnTouch.Subscribe([this](glm::vec3 p) { Log.push_back(fmt::format("touch {} {}", p.x, p.y)); });
        j.OnEnabled.Subscribe([this] { Log.push_back("enabled"); });
        j.OnActive.Subscribe(
            [this](const JoystickEvent& e)
            {
                Log.push_back("active");
                Last = e;
            });
        j.OnStopped.Subscribe([this] { Log.push_back("stopped"); });
        j.OnReleased.Subscribe([this](glm::vec3 p)
                               { Log.push_back(fmt::format("released {} {}", p.x, p.y)); });
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Engine.Frame(FRAME);
    }
    Input& In() { return m_Engine.GetInput(); }
    glm::vec3 Knob() { return Find("Joystick Knob")->Node().LocalPosition(); }
    // Presses at a screen point and holds still until the joystick is shown.
    void PressAndShow(glm::vec2 at)
    {
        In().QueuePress(at);
        Frames(13); // 0.2 s and a frame
        ASSERT_TRUE(Joystick::IsEnabled(m_Engine.GetScene()));
        Log.clear();
    }

    Engine m_Engine;
    Joystick* m_Joystick = nullptr;
    std::vector<std::string> Log;
    JoystickEvent Last{0, 0, 0};
};

TEST_F(JoystickTest, ShortTapReportsTouchAndReleaseOnly)
{
    Load();
    In().QueuePress({600, 700});
    Frames(5);
    In().QueueRelease({610, 700});
    Frames(30);
    EXPECT_EQ(Log, (std::vector<std::string>{"touch 600 700", "released 610 700"}));
    EXPECT_FALSE(Joystick::IsEnabled(m_Engine.GetScene()));
    EXPECT_FALSE(Find("Joystick")->GetComponent<Image>()->IsShown());
}

TEST_F(JoystickTest, AppearsWhereTheFingerIsAtTheEndOfTheDelayThenReportsStops)
{
    Load();
    In().QueuePress({600, 700});
    Frames(6);
    In().QueueMove({640, 760}); // the finger slides during the wait
    Frames(7);
    ASSERT_GE(Log.size(), 2u);
    EXPECT_EQ(Log[0], "touch 600 700");
    EXPECT_EQ(Log[1], "enabled");
    EXPECT_EQ(Find("Joystick")->Node().Position(), glm::vec3(100, -200, 0));
    EXPECT_TRUE(Find("Joystick")->GetComponent<Image>()->IsShown());
    EXPECT_TRUE(Find("Joystick Knob")->GetComponent<Image>()->IsShown());
    Log.clear();
    Frames(3);
    EXPECT_EQ(Log, (std::vector<std::string>{"stopped", "stopped", "stopped"}));
}

TEST_F(JoystickTest, DeadZoneAndForce)
{
    struct Case
    {
        glm::vec2 Offset;
        const char* Report;
        float Force;
        glm::vec2 Axis;
    };
    const Case cases[] = {
        {{10, 0}, "stopped", 0, {}},
        {{0, 10.5f}, "active", 0.105f, {0, 1}},
        {{-60, 80}, "active", 1.0f, {-0.6f, 0.8f}},
        {{200, 0}, "active", 1.0f, {1, 0}}, // twice the radius: the knob stays on the edge
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Report + std::to_string(c.Offset.x));
        Load();
        PressAndShow({540, 960});
        In().QueueMove(glm::vec2(540, 960) + c.Offset);
        Frames(1);
        ASSERT_EQ(Log, (std::vector<std::string>{c.Report}));
        if (std::string(c.Report) != "active")
            continue;
        EXPECT_NEAR(Last.force, c.Force, 1e-5f);
        EXPECT_NEAR(Last.axis.x, c.Axis.x, 1e-5f);
        EXPECT_NEAR(Last.axis.y, c.Axis.y, 1e-5f);
        EXPECT_NEAR(glm::length(Knob()), std::min(glm::length(c.Offset), 100.0f), 1e-3f);
    }
}

TEST_F(JoystickTest, WithMoveAlongTheRingFollowsTheFinger)
{
    Load(true);
    PressAndShow({540, 960});
    In().QueueMove({790, 960}); // 250 to the right: the ring slides 150
    Frames(1);
    EXPECT_NEAR(Last.force, 1.0f, 1e-5f);
    EXPECT_NEAR(Find("Joystick")->Node().Position().x, 150.0f, 1e-3f);
    EXPECT_NEAR(Knob().x, 100.0f, 1e-3f);

    In().QueueRelease({790, 960});
    Frames(1);
    PressAndShow({300, 400});
    EXPECT_EQ(Find("Joystick")->Node().Position(), glm::vec3(-240, -560, 0));
}

TEST_F(JoystickTest, ReleasingAShownJoystickHidesItAndStopsOnce)
{
    Load();
    PressAndShow({540, 960});
    In().QueueRelease({540, 960});
    Frames(3);
    EXPECT_EQ(Log, (std::vector<std::string>{"released 540 960", "stopped"}));
    EXPECT_FALSE(Find("Joystick Knob")->GetComponent<Image>()->IsShown());
}

TEST_F(JoystickTest, WithoutActiveSubscribersNoPerFrameReportsButHidingStillStops)
{
    Load();
    m_Joystick->OnActive.Clear();
    PressAndShow({540, 960});
    In().QueueMove({640, 960});
    Frames(3);
    EXPECT_TRUE(Log.empty());
    EXPECT_NEAR(Knob().x, 100.0f, 1e-3f); // the knob still follows the finger
    In().QueueRelease({640, 960});
    Frames(1);
    EXPECT_EQ(Log, (std::vector<std::string>{"released 640 960", "stopped"}));
}

TEST_F(JoystickTest, ScreenPointsGoThroughThePlacedCanvas)
{
    // The canvas's node sits at x = 1000 with scale 2: canvas point (x, y) is world (1000 + 2x, 2y, 0).
    Load(false, false, {{"position", {1000, 0, 0}}, {"scale", {2, 2, 2}}});
    PressAndShow({590, 1010});
    EXPECT_NEAR(Find("Joystick")->Node().Position().x, 1100.0f, 1e-3f);
    EXPECT_NEAR(Find("Joystick")->Node().Position().y, 100.0f, 1e-3f);
    In().QueueMove({590, 1060}); // 50 canvas units up: half the radius in the ring's own units
    Frames(1);
    ASSERT_EQ(Log, (std::vector<std::string>{"active"}));
    EXPECT_NEAR(Last.force, 0.5f, 1e-5f);
    EXPECT_NEAR(Last.axis.y, 1.0f, 1e-5f);
    EXPECT_NEAR(Knob().y, 50.0f, 1e-3f);
    EXPECT_NEAR(Find("Joystick Knob")->Node().Position().y, 200.0f, 1e-3f);
}

TEST_F(JoystickTest, IsEnabledIsSharedByAllJoysticks)
{
    Load(false, true);
    Joystick* other = Find("Other")->GetComponent<Joystick>();
    other->SetEnabled(false); // only the first one sees the pointer
    PressAndShow({540, 960});
    EXPECT_TRUE(Joystick::IsEnabled(m_Engine.GetScene()));
    EXPECT_FALSE(Find("Other")->GetComponent<Image>()->IsShown());
}
} // namespace

// A press on a button (pause, settings, a popup's) belongs to the button: the joystick neither appears
// nor reports for it, although it ticks before the button. A button that cannot be pressed, or a press
// beside it, leaves the joystick as it was.
TEST_F(JoystickTest, APressOnAButtonIsTheButtonsAlone)
{
    const struct
    {
        const char* Name;
        bool Interactable;
        glm::vec2 At; // the button covers screen x 80..200, y 1700..1820
        bool Joystick;
    } cases[] = {
        {"on the button", true, {140, 1760}, false},
        {"on a button that cannot be pressed", false, {140, 1760}, true},
        {"beside the button", true, {400, 1760}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Load(false, false, nlohmann::json::object(),
             {{{"name", "Pause"},
               {"position", {-400, 800, 0}},
               {"components",
                {{{"type", "RectTransform"}, {"sizeDelta", {120, 120}}},
                 {{"type", "Button"}, {"interactable", c.Interactable}}}}}});
        int clicks = 0;
        Find("Pause")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
        Log.clear();
        In().QueuePress(c.At);
        Frames(20);
        EXPECT_EQ(Joystick::IsEnabled(m_Engine.GetScene()), c.Joystick);
        In().QueueMove(c.At + glm::vec2(0, -60)); // a drag that would steer
        Frames(2);
        In().QueueRelease(c.At);
        Frames(2);
        const bool onButton = !c.Joystick;
        EXPECT_EQ(clicks, onButton ? 1 : 0);
        if (onButton)
            EXPECT_TRUE(Log.empty()) << Log.front();
        else
        {
            ASSERT_GE(Log.size(), 2u);
            EXPECT_EQ(Log[0], fmt::format("touch {} {}", c.At.x, c.At.y));
            EXPECT_EQ(Log[1], "enabled");
            EXPECT_NE(std::find(Log.begin(), Log.end(), "active"), Log.end());
        }
        // The next press, off the button, is the joystick's again.
        Log.clear();
        In().QueuePress({600, 700});
        Frames(13);
        EXPECT_TRUE(Joystick::IsEnabled(m_Engine.GetScene()));
        In().QueueRelease({600, 700});
        Frames(1);
    }
}
