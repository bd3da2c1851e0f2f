#pragma once
// Feeds a character's animation state machine from its mover every frame: "Speed" (length of the
// body's velocity), "SpeedMultiplier" (that speed over the mover's top speed) and "Angle" (how far the
// model's heading is turned from the travel heading, in degrees, -180 to 180).

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class Animator;
class CharacterIOMovement;
class Rigidbody;

// The signed shortest turn, in degrees from -180 to 180, from the heading (the rotation about the
// vertical axis) of `from` to the heading of `to`.
float SignedHeadingDifference(const SceneNode& from, const SceneNode& to);
// The length of the body's velocity, all three components; 0 without a body.
float BodySpeed(const Rigidbody* body);

class CharacterAnimationBehaviour : public Component
{
  public:
    static void Describe(Fields<CharacterAnimationBehaviour>& f);

    void Start() override;
    void Update() override;

  protected:
    float CurrentSpeed() const;

  private:
    Handle<Animator> m_Animator;
    Handle<SceneNode> m_ForwardReference;
    Handle<SceneNode> m_Model;
    Handle<Rigidbody> Body;
    Handle<CharacterIOMovement> CharacterMovement;
};
