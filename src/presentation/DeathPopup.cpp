#include "presentation/DeathPopup.h"

#include "platform/data/Fields.h"

void DeathPopup::Describe(Fields<DeathPopup>& f)
{
    f.Base<Popup>();
}

void DeathPopup::Start() {}
void DeathPopup::SetLossText(int, float) {}
void DeathPopup::SetTextsEmpty() {}
