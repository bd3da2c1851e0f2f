#include "platform/ui/UiTypes.h"

#include "platform/Fields.h"
#include "platform/ui/Image.h"

void RegisterUiTypes() { RegisterType<Image>("Image"); }
