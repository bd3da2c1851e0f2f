#include "presentation/PresentationTypes.h"

#include "platform/data/Fields.h"
#include "presentation/AlphaAnimator.h"
#include "presentation/CutsceneBase.h"
#include "presentation/CutsceneController.h"
#include "presentation/CutsceneRoom.h"
#include "presentation/CutsceneShipLevel1.h"
#include "presentation/DeathPopup.h"
#include "presentation/Popup.h"
#include "presentation/ShuttlePopup.h"
#include "presentation/TriggerEvent.h"

void RegisterPresentationTypes()
{
    RegisterType<Popup>("Popup");
    RegisterType<DeathPopup>("DeathPopup");
    RegisterType<AlphaAnimator>("AlphaAnimator");
    RegisterType<ShuttlePopup>("ShuttlePopup");
    RegisterType<TriggerEvent>("TriggerEvent");
    RegisterType<CutsceneBase>("CutsceneBase");
    RegisterType<CutsceneRoom>("CutsceneRoom");
    RegisterType<CutsceneShipLevel1>("CutsceneShipLevel1");
    RegisterType<CutsceneController>("CutsceneController");
}
