/*
 * Ties the type names to the component classes; scene data using a name depends on its spelling.
 */
#include "platform/ui/UiTypes.h"

#include "platform/data/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraView.h"
#include "platform/ui/Image.h"

void RegisterUiTypes()
{
    RegisterType<Image>("Image");
    RegisterType<Button>("Button");
    RegisterType<CameraView>("CameraView");
}
