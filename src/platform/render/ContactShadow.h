#pragma once
// A soft round shadow on the ground under its node: what keeps a figure standing on the rock instead
// of floating over it. The renderer lays it flat at the node's height plus `lift`, darkest in the
// middle and fading to nothing at `radius` (times the node's world x scale), and draws every one of
// them in one call. It casts onto whatever is below; it is not a light's shadow.

#include "platform/scene/Component.h"

template <class T> class Fields;

class ContactShadow : public Component
{
  public:
    float radius = 0.6f;   // world units
    float strength = 0.5f; // opacity at the centre, 0 to 1
    float lift = 0.1f;     // above the node, so it clears a deck or pad the node stands on

    static void Describe(Fields<ContactShadow>& f);
    void OnEnable() override;
    void OnDisable() override;
};
