#pragma once
// The floating on-screen joystick. Invisible until the pointer has been held down for
// `timeToActivate`; it then appears under the finger, its knob follows the finger within the ring,
// and every frame it reports a direction and strength (OnActive) or a stop (OnStopped, knob in the
// dead zone). Releasing hides it. It reads only the primary pointer.
//
// Events, in the order they can happen in one frame: OnTouch (every press, with its screen
// position), OnReleased (every release), then OnActive or OnStopped (every frame while shown, only
// while OnActive has a subscriber). OnEnabled is raised once per press, when the joystick appears;
// hiding a shown joystick raises OnStopped once. A press that lands on an interactable button is left
// to the button: it raises nothing here, nor does its release.

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Canvas;
class Image;

// One report of the knob: a unit direction (cos a, sin a), a counter-clockwise from the ring's x
// axis, and its distance from the centre as a fraction of the ring radius (above the dead zone, at
// most 1).
class JoystickEvent
{
  public:
    JoystickEvent(float x, float y, float f) : axis(x, y), force(f) {}

    glm::vec2 axis;
    float force;
};

class Joystick : public Component
{
  public:
    Event<glm::vec3> OnTouch;
    Event<> OnEnabled;
    Event<const JoystickEvent&> OnActive;
    Event<> OnStopped;
    Event<glm::vec3> OnReleased;

    static void Describe(Fields<Joystick>& f);

    // A press is being tracked and a joystick is shown; shared by every joystick of the scene.
    static bool IsEnabled(Scene& scene);

    // Waits for the activation delay, then shows the joystick under the pointer.
    Routine Show();
    // Cancels a pending show; hides a shown joystick and raises OnStopped.
    void Hide();

    float JoystickRadius() const { return joystickRadius; }
    Canvas* GetCanvas() const;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    glm::vec3 ScreenToUISpace(const glm::vec3& screenPos) const;
    void CheckInput();
    void ShowImages(bool shown);
    glm::vec3 PointerPosition() const;
    bool PressLandsOnButton() const;
    // The scene's shared flag (one per scene, so two engines never see each other's press).
    bool& isTouching() const;

    Handle<Image> joystickBase;
    Handle<Image> joystickButton; // a child of the joystick's node: its local position is the knob's offset
    float timeToActivate = 0.2f;
    RoutineHandle activateRoutine;
    float joystickRadius = 0.0f;
    float threshold = 0.1f;
    bool startActive = false;
    bool moveAlong = false;
    Handle<Canvas> canvas;
    bool m_PressOnButton = false; // the pointer went down on a button and is not up yet
};
