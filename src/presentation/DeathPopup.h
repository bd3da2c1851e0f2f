#pragma once
// The popup shown after the astronaut dies: one loss line per inventory entry (line i is entry i);
// closing it revives the astronaut. Every close hides all loss lines again, so the next death shows
// only the kinds it sets. While no loss line is shown (a death with nothing carried) the popup shows
// its m_NothingLost line instead of an empty list.
//
// When it opens it lists the lines that were set (a line set to 0 shows 0), stacked from the first
// line's place, m_RowPitch apart, so the list has no gaps (with m_RowPitch 0 the lines stay where they
// were authored).

#include "platform/core/Handle.h"
#include "presentation/Popup.h"

#include <vector>

template <class T> class Fields;
class DeathPopupResourceItem;

class DeathPopup : public Popup
{
  public:
    static void Describe(Fields<DeathPopup>& f);
    void Awake() override;
    void Start() override;

    // Shows `amount` on loss line i (also 0); an index without a line is ignored.
    void SetLossText(int i, float amount);
    void SetTextsEmpty();

    // What the open popup lists, top to bottom (the lines that were set).
    std::vector<const DeathPopupResourceItem*> ListedLines() const;

  private:
    void Arrange();
    void ShowNothingLost(bool shown);
    float m_RowPitch = 0.0f;
    float m_FirstRowY = 0.0f;

    std::vector<Handle<DeathPopupResourceItem>> m_LossesResources;
    Handle<SceneObject> m_NothingLost;
};
