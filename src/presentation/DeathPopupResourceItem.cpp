/*
 * Writes a loss amount and switches the line's object on or off; DeathPopup::Start reads that
 * active state to see whether a loss is shown.
 */
#include "presentation/DeathPopupResourceItem.h"

#include "platform/data/Fields.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/FloatText.h"

void DeathPopupResourceItem::Describe(Fields<DeathPopupResourceItem>& f)
{
    f.Field("m_Label", &DeathPopupResourceItem::m_Label);
}

void DeathPopupResourceItem::Show(float amount)
{
    if (m_Label)
        m_Label->SetText(FloatText::Format(amount));
    Object().SetActive(true);
}

void DeathPopupResourceItem::Hide()
{
    Object().SetActive(false);
}
