/*
 * Update runs the press cycle: a press starts the Show routine, which waits out the delay and then
 * sets the scene's touch flag, and a release calls Hide, which cancels the wait or clears the
 * flag. CheckInput does nothing until the flag is set, then places the knob and reports it. Start
 * has to come first, since it finds the canvas used to convert pointer positions and measures the
 * radius that limits the knob.
 */
#include "control/Joystick.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/data/Fields.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <utility>

namespace
{
struct JoystickTouch
{
    bool IsTouching = false;
};
} // namespace

bool Joystick::IsEnabled(Scene& scene)
{
    return scene.Service<JoystickTouch>().IsTouching;
}

bool& Joystick::isTouching() const
{
    return GetScene().Service<JoystickTouch>().IsTouching;
}

void Joystick::Describe(Fields<Joystick>& f)
{
    f.Field("joystickBase", &Joystick::joystickBase)
        .Field("joystickButton", &Joystick::joystickButton)
        .Field("timeToActivate", &Joystick::timeToActivate)
        .Field("threshold", &Joystick::threshold)
        .Field("startActive", &Joystick::startActive)
        .Field("moveAlong", &Joystick::moveAlong);
}

Canvas* Joystick::GetCanvas() const
{
    return canvas.Get();
}

void Joystick::Awake()
{
    isTouching() = false;
    ShowImages(false);
}

void Joystick::Start()
{
    canvas = Canvas::Find(Object());
    if (!canvas)
        Log::Error("Joystick '{}' has no Canvas on its object or its parents; put it under a canvas in the "
                   "scene file.",
                   Object().Name());
    Object().SetActive(startActive);
    RectTransform* ring = joystickBase ? joystickBase->Rect() : nullptr;
    if (!ring)
        Log::Error("Joystick '{}' needs joystickBase with a RectTransform (its width sets the ring radius).",
                   Object().Name());
    // A ring 200 wide gives a radius of 100. Without a ring the radius is 0, and CheckInput then
    // reports a ratio of 0 instead of dividing by it.
    joystickRadius = ring ? ring->Width() * 0.5f : 0.0f;
}

void Joystick::Update()
{
    const Input& input = GetInput();
    // Decided once at the press and kept until the release, so a finger that slides off a button
    // does not start steering.
    if (input.PointerDown())
        m_PressOnButton = PressLandsOnButton();
    if (input.PointerDown() && !m_PressOnButton)
    {
        OnTouch.Raise(PointerPosition());
        activateRoutine = StartRoutine(Show());
    }
    // The exchange reads and clears the flag in one step: the release of a button press is
    // swallowed, and the next release counts again.
    if (input.PointerUp() && !std::exchange(m_PressOnButton, false))
    {
        OnReleased.Raise(PointerPosition());
        Hide();
    }
    // Runs after the release branch, so Hide has already cleared the flag and no OnActive can
    // follow its OnStopped in the same frame.
    CheckInput();
}

// A press on a button (pause, settings, a popup's) is the button's alone: the joystick neither shows
// nor steers for it, whichever of the two ticks first.
bool Joystick::PressLandsOnButton() const
{
    const glm::vec2 screen = GetInput().PointerPosition();
    for (const Button* button : GetScene().FindAll<Button>())
        if (button->IsInteractable() && button->Contains(screen))
            return true;
    return false;
}

Routine Joystick::Show()
{
    co_await WaitForSeconds{timeToActivate};
    ShowImages(true);
    // The pointer is read after the wait, so the joystick appears where the finger is now, not
    // where it went down.
    Node().SetPosition(ScreenToUISpace(PointerPosition()));
    isTouching() = true;
    OnEnabled.Raise();
}

void Joystick::Hide()
{
    // Also ends a Show that is still waiting, so a tap shorter than the delay never brings the
    // joystick up.
    StopAllRoutines();
    if (!isTouching())
        return;
    activateRoutine.Reset();
    ShowImages(false);
    isTouching() = false;
    OnStopped.Raise();
}

void Joystick::CheckInput()
{
    if (!isTouching() || !joystickButton)
        return;
    SceneNode& knob = joystickButton->Node();
    knob.SetPosition(ScreenToUISpace(PointerPosition()));
    glm::vec3 p = knob.LocalPosition();
    if (moveAlong)
    {
        if (glm::length(p) > joystickRadius)
        {
            // This is the part of the offset beyond the ring. With a radius of 100 and the knob at
            // (130, 0) it is (30, 0): the joystick moves by 30 and the knob goes back to 100, so
            // the ring trails the finger.
            glm::vec3 d = p - Math::ClampLength(p, joystickRadius);
            Node().SetLocalPosition(Node().LocalPosition() + d);
            knob.SetLocalPosition(p - d);
        }
    }
    else
        knob.SetLocalPosition(Math::ClampLength(p, joystickRadius));
    if (!OnActive.HasSubscribers())
        return;
    p = knob.LocalPosition();
    float angle = std::atan2(p.y, p.x);
    float distance = glm::length(glm::vec2(p.x, p.y));
    // A knob at (30, 40) in a ring of radius 100 is 50 from the centre: the ratio is 0.5 and the
    // reported axis (0.6, 0.8).
    float ratio = joystickRadius > 0.0f ? distance / joystickRadius : 0.0f;
    if (ratio > threshold)
        OnActive.Raise(JoystickEvent(std::cos(angle), std::sin(angle), ratio));
    else
        OnStopped.Raise();
}

glm::vec3 Joystick::ScreenToUISpace(const glm::vec3& screenPos) const
{
    if (!canvas)
        return screenPos;
    // A pointer that maps to no point on the canvas falls back to the canvas's local origin. The
    // local point is then turned back into a world position, which is what SetPosition needs.
    glm::vec2 local =
        canvas->ScreenToLocalPoint(canvas->Node(), glm::vec2(screenPos)).value_or(glm::vec2(0.0f));
    return canvas->Node().TransformPoint(glm::vec3(local, 0.0f));
}

void Joystick::ShowImages(bool shown)
{
    for (Image* image : {joystickBase.Get(), joystickButton.Get()})
        if (image)
            image->SetShown(shown);
}

glm::vec3 Joystick::PointerPosition() const
{
    return glm::vec3(GetInput().PointerPosition(), 0.0f);
}
