/*
 * Registers the camera and canvas types by name, then lets physics, interface, rendering and
 * animation register their own, so one call covers the whole platform layer.
 */
#include "platform/PlatformTypes.h"

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Fields.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderDataTypes.h"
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
}
