#pragma once
// The movement hint (a thumb dragging): it hides its own object the first frame the astronaut's mover
// has a direction, and nothing shows it again.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class CharacterIOMovement;
class Player;

class CharacterIOMovementTutorial : public Component
{
  public:
    static void Describe(Fields<CharacterIOMovementTutorial>& f);
    void Start() override;
    void Update() override;

  private:
    Handle<Player> m_Player;
    Handle<CharacterIOMovement> m_Movement; // the player's mover, taken at start
};
