/*
 * Registers three component types by name itself and leaves physics, UI, render data, animation
 * and audio to their own functions, so one call covers them together.
 */
#include "platform/core/PlatformTypes.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/data/Fields.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderDataTypes.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTypes.h"

void RegisterPlatformTypes()
{
    RegisterType<Camera>("Camera");
    RegisterType<Canvas>("Canvas");
    RegisterType<RectTransform>("RectTransform");
    RegisterPhysicsTypes();
    RegisterUiTypes();
    RegisterRenderDataTypes();
    RegisterAnimationTypes();
    RegisterAudioTypes();
}
