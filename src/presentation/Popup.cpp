#include "presentation/Popup.h"

#include "platform/data/Fields.h"

void Popup::Describe(Fields<Popup>& f)
{
    (void)f;
}

void Popup::Show(std::function<void()> onClose)
{
    (void)onClose;
}

void Popup::Close() {}
