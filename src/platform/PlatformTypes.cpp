#include "platform/PlatformTypes.h"

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Fields.h"

void RegisterPlatformTypes()
{
    RegisterType<Camera>("Camera");
    RegisterType<Canvas>("Canvas");
    RegisterType<RectTransform>("RectTransform");
}
