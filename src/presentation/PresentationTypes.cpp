#include "presentation/PresentationTypes.h"

#include "presentation/DeathPopup.h"
#include "presentation/ShuttlePopup.h"
#include "presentation/TriggerEvent.h"
#include "platform/data/Fields.h"

void RegisterPresentationTypes()
{
    RegisterType<DeathPopup>("DeathPopup");
    RegisterType<ShuttlePopup>("ShuttlePopup");
    RegisterType<TriggerEvent>("TriggerEvent");
}
