/*
 * Checks the panel index, switches that panel on and opens the popup; the popup's own OnClose
 * event then brings control back here to switch the panels off.
 */
#include "presentation/TutorialPopup.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"

void TutorialPopup::Describe(Fields<TutorialPopup>& f)
{
    f.Base<Popup>()
        .Field("m_TutorialPanels", &TutorialPopup::m_TutorialPanels)
        .Method("ShowTutorial", &TutorialPopup::ShowTutorial);
}

void TutorialPopup::Awake()
{
    // Without this subscription a close would leave its panel on for the next showing.
    OnClose.Subscribe<&TutorialPopup::DisableTutorial>(this);
}

void TutorialPopup::ShowTutorial(int i)
{
    // An empty popup with nothing to close would only get in the way.
    if (i < 0 || i >= static_cast<int>(m_TutorialPanels.size()) || !m_TutorialPanels[i])
    {
        Log::Warning("TutorialPopup on '{}' has no panel {}; it has {}.", Object().Name(), i,
                     m_TutorialPanels.size());
        return;
    }
    // Done before Show, so OnOpen subscribers find the panel already on.
    m_TutorialPanels[i]->SetActive(true);
    Show();
}

void TutorialPopup::DisableTutorial()
{
    for (SceneObject* panel : Targets(m_TutorialPanels))
        if (panel)
            panel->SetActive(false);
}
