#pragma once
// A popup with several tutorial panels, one shown at a time: ShowTutorial(i) switches panel i on and
// shows the popup; every close switches all panels off again. Opened from scene wiring.

#include "platform/core/Handle.h"
#include "presentation/Popup.h"

#include <vector>

template <class T> class Fields;

class TutorialPopup : public Popup
{
  public:
    static void Describe(Fields<TutorialPopup>& f);
    void Awake() override;

    // Shows panel i with no close callback. An index without a panel shows nothing and says so.
    void ShowTutorial(int i);

  private:
    void DisableTutorial();

    std::vector<Handle<SceneObject>> m_TutorialPanels;
};
