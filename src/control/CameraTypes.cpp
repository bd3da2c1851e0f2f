/*
 * Ties each camera component class to the name it is registered under; the names are separate
 * strings, so renaming a class does not change them and each must stay unique.
 */
#include "control/CameraTypes.h"

#include "control/CameraFollow.h"
#include "control/CameraShake.h"
#include "control/CameraZoom.h"
#include "control/LookAtCamera.h"
#include "control/MinimapCamera.h"
#include "control/UICameraCanvasInjection.h"
#include "platform/data/Fields.h"

void RegisterCameraTypes()
{
    RegisterType<CameraFollow>("CameraFollow");
    RegisterType<CameraShake>("CameraShake");
    RegisterType<CameraZoom>("CameraZoom");
    RegisterType<MinimapCamera>("MinimapCamera");
    RegisterType<LookAtCamera>("LookAtCamera");
    RegisterType<UICameraCanvasInjection>("UICameraCanvasInjection");
}
