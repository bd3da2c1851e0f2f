#pragma once
// The popup shown after the astronaut dies: one loss line per inventory entry (line i is entry i);
// closing it revives the astronaut. Every close hides all loss lines again, so the next death shows
// only the kinds it sets. While no loss line is shown (a death with nothing carried) the popup shows
// its m_NothingLost line instead of an empty list.

#include "platform/core/Handle.h"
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
    void ShowNothingLost(bool shown);

    std::vector<Handle<DeathPopupResourceItem>> m_LossesResources;
    Handle<SceneObject> m_NothingLost;
};
