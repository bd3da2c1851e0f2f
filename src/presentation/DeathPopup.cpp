#include "presentation/DeathPopup.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneObject.h"
#include "presentation/DeathPopupResourceItem.h"

void DeathPopup::Describe(Fields<DeathPopup>& f)
{
    f.Base<Popup>()
        .Field("m_LossesResources", &DeathPopup::m_LossesResources)
        .Field("m_NothingLost", &DeathPopup::m_NothingLost);
}

void DeathPopup::Start()
{
    OnClose.Subscribe<&DeathPopup::SetTextsEmpty>(this);
    bool anyShown = false;
    for (const DeathPopupResourceItem* line : Targets(m_LossesResources))
        anyShown = anyShown || (line && line->Object().ActiveSelf());
    ShowNothingLost(!anyShown);
}

void DeathPopup::SetLossText(int i, float amount)
{
    if (i < 0 || i >= static_cast<int>(m_LossesResources.size()) || !m_LossesResources[i])
    {
        Log::Warning("DeathPopup on '{}' has no loss line {}; add one per inventory entry in the scene file.",
                     Object().Name(), i);
        return;
    }
    m_LossesResources[i]->Show(amount);
    ShowNothingLost(false);
}

void DeathPopup::SetTextsEmpty()
{
    for (DeathPopupResourceItem* line : Targets(m_LossesResources))
        if (line)
            line->Hide();
    ShowNothingLost(true);
}

void DeathPopup::ShowNothingLost(bool shown)
{
    if (m_NothingLost)
        m_NothingLost->SetActive(shown);
}
