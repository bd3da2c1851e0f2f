#pragma once
// One loss line of the death popup: the amount of one kind the astronaut lost.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

template <class T> class Fields;
class TextLabel;

class DeathPopupResourceItem : public Component
{
  public:
    static void Describe(Fields<DeathPopupResourceItem>& f);

    // Writes the amount in the game's float text form (7, 7.5, 0) and switches the line on.
    void Show(float amount);
    void Hide();

  private:
    Handle<TextLabel> m_Label;
};
