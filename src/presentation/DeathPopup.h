#pragma once
// The popup shown after the astronaut dies: one loss line per inventory entry (line i is entry i);
// closing it revives the astronaut. Every close hides all loss lines again, so the next death shows
// only the kinds it sets.

#include "presentation/Popup.h"

#include <vector>

template <class T> class Fields;
class DeathPopupResourceItem;

class DeathPopup : public Popup
{
  public:
    static void Describe(Fields<DeathPopup>& f);
    void Start() override;

    // Shows `amount` on loss line i (also 0); an index without a line is ignored.
    void SetLossText(int i, float amount);
    void SetTextsEmpty();

  private:
    std::vector<DeathPopupResourceItem*> m_LossesResources;
};
