#pragma once
// A UI button: the pointer going down on its rectangle presses it; going up while still on it clicks
// it, which invokes onClick (wired in scene data to a method or an object's SetActive, see SceneEvent.h).
// Sliding off before the release cancels the click. Of overlapping buttons only the one drawn on top
// (later in the hierarchy) takes the press. A button is not pressed while it is not interactable: its own
// flag off, or a CanvasGroup above it that is not interactable or does not block raycasts.
//
// It needs a RectTransform on its object, under a screen-space or world-space Canvas.

#include "platform/scene/Component.h"
#include "platform/scene/SceneEvent.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Image;

class Button : public Component
{
  public:
    bool interactable = true;
    // The image drawn for the button; the renderer multiplies its colour by the tint of the button's state.
    Image* targetGraphic = nullptr;
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.7f};
    SceneEvent onClick;

    static void Describe(Fields<Button>& f);
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Held down by the pointer now.
    bool IsPressed() const;
    bool IsInteractable() const;
    // The colour factor of its look now: pressed, not interactable, or plain (white).
    glm::vec4 CurrentTint() const;
    // Whether a screen point (pixels, origin bottom-left) falls on its rectangle.
    bool Contains(glm::vec2 screen) const;
    // Clicks it from code, as a release on it would.
    void Click();

  private:
    void TakePress();

    Handle<Image> m_Graphic; // the image may go first when the scene is torn down
};
