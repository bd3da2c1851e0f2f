#include "control/CameraTypes.h"

#include "control/CameraShake.h"
#include "control/CameraZoom.h"
#include "platform/Fields.h"

void RegisterCameraTypes()
{
    RegisterType<CameraShake>("CameraShake");
    RegisterType<CameraZoom>("CameraZoom");
}
