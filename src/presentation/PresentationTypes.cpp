/*
 * Binds twenty component classes to string names through RegisterType, so that data can ask for a
 * component by its name. The one function keeps no state of its own and makes one call per class,
 * with that class's header included above it. A new component of this folder takes an include here
 * and a line in the function.
 */
#include "presentation/PresentationTypes.h"

#include "platform/data/Fields.h"
#include "presentation/AlphaAnimator.h"
#include "presentation/CutsceneBase.h"
#include "presentation/CutsceneController.h"
#include "presentation/CutsceneRoom.h"
#include "presentation/CutsceneShipLevel1.h"
#include "presentation/DeathPopup.h"
#include "presentation/DeathPopupResourceItem.h"
#include "presentation/LoopRotationSinusoid.h"
#include "presentation/LoopScaleSinusoidStrecth.h"
#include "presentation/MaterialTilingAnimator.h"
#include "presentation/PauseMenu.h"
#include "presentation/Popup.h"
#include "presentation/ScalePunch.h"
#include "presentation/SettingsPanel.h"
#include "presentation/ShuttlePopup.h"
#include "presentation/TriggerEvent.h"
#include "presentation/TutorialPopup.h"
#include "presentation/animatorRandomSpeed.h"
#include "presentation/cycleTYsinAnim.h"
#include "presentation/rotateObjectAnim.h"

void RegisterPresentationTypes()
{
    // The strings match the class names letter for letter, lower-case initials included, and act
    // as keys: changing one cuts it off from data that still uses the old spelling. TimedEvent is
    // not in the list, being a plain struct rather than a Component.
    RegisterType<Popup>("Popup");
    RegisterType<DeathPopup>("DeathPopup");
    RegisterType<DeathPopupResourceItem>("DeathPopupResourceItem");
    RegisterType<ShuttlePopup>("ShuttlePopup");
    RegisterType<TutorialPopup>("TutorialPopup");
    RegisterType<AlphaAnimator>("AlphaAnimator");
    RegisterType<LoopRotationSinusoid>("LoopRotationSinusoid");
    RegisterType<LoopScaleSinusoidStrecth>("LoopScaleSinusoidStrecth");
    RegisterType<cycleTYsinAnim>("cycleTYsinAnim");
    RegisterType<rotateObjectAnim>("rotateObjectAnim");
    RegisterType<animatorRandomSpeed>("animatorRandomSpeed");
    RegisterType<MaterialTilingAnimator>("MaterialTilingAnimator");
    RegisterType<TriggerEvent>("TriggerEvent");
    RegisterType<ScalePunch>("ScalePunch");
    RegisterType<CutsceneBase>("CutsceneBase");
    RegisterType<CutsceneRoom>("CutsceneRoom");
    RegisterType<CutsceneShipLevel1>("CutsceneShipLevel1");
    RegisterType<CutsceneController>("CutsceneController");
    RegisterType<PauseMenu>("PauseMenu");
    RegisterType<SettingsPanel>("SettingsPanel");
}
