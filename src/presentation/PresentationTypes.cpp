#include "presentation/PresentationTypes.h"

#include "platform/data/Fields.h"
#include "presentation/CutsceneBase.h"
#include "presentation/CutsceneController.h"
#include "presentation/CutsceneRoom.h"
#include "presentation/CutsceneShipLevel1.h"
#include "presentation/DeathPopup.h"
#include "presentation/ShuttlePopup.h"
#include "presentation/TriggerEvent.h"

void RegisterPresentationTypes()
{
    RegisterType<DeathPopup>("DeathPopup");
    RegisterType<ShuttlePopup>("ShuttlePopup");
    RegisterType<TriggerEvent>("TriggerEvent");
    RegisterType<CutsceneBase>("CutsceneBase");
    RegisterType<CutsceneRoom>("CutsceneRoom");
    RegisterType<CutsceneShipLevel1>("CutsceneShipLevel1");
    RegisterType<CutsceneController>("CutsceneController");
}
