/*
 * Keeps a fixed set of loss lines and uses each line's own active flag as the record of whether it
 * was set. SetLossText switches lines on before the popup is shown, Arrange stacks those lines on
 * opening, and closing switches them all off through SetTextsEmpty. Lines set after opening show
 * up but are not restacked until the next opening.
 */
#include "presentation/DeathPopup.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/SceneNode.h"
#include "platform/scene/SceneObject.h"
#include "presentation/DeathPopupResourceItem.h"

void DeathPopup::Describe(Fields<DeathPopup>& f)
{
    f.Base<Popup>()
        .Field("m_LossesResources", &DeathPopup::m_LossesResources)
        .Field("m_NothingLost", &DeathPopup::m_NothingLost)
        .Field("m_RowPitch", &DeathPopup::m_RowPitch);
}

void DeathPopup::Start()
{
    OnClose.Subscribe<&DeathPopup::SetTextsEmpty>(this);
}

void DeathPopup::Awake()
{
    OnOpen.Subscribe<&DeathPopup::Arrange>(this);
    for (const DeathPopupResourceItem* line : Targets(m_LossesResources))
        if (line)
        {
            // Read before the first Arrange, which moves lines: afterwards the first line's
            // position may no longer be the top of the list.
            m_FirstRowY = line->Node().LocalPosition().y;
            break;
        }
    // The first showing switches the popup on, which creates it, after its OnOpen: arrange it now.
    Arrange();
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

void DeathPopup::Arrange()
{
    float y = m_FirstRowY;
    bool anyListed = false;
    for (DeathPopupResourceItem* line : Targets(m_LossesResources))
    {
        if (!line || !line->Object().ActiveSelf())
            continue;
        anyListed = true;
        if (m_RowPitch > 0.0f)
        {
            glm::vec3 at = line->Node().LocalPosition();
            at.y = y;
            line->Node().SetLocalPosition(at);
            y -= m_RowPitch;
        }
    }
    // Decided afresh from the lines themselves, so a popup opened with no line set shows the
    // m_NothingLost object.
    ShowNothingLost(!anyListed);
}

std::vector<const DeathPopupResourceItem*> DeathPopup::ListedLines() const
{
    std::vector<const DeathPopupResourceItem*> lines;
    for (const DeathPopupResourceItem* line : Targets(m_LossesResources))
        if (line && line->Object().ActiveSelf())
            lines.push_back(line);
    return lines;
}
