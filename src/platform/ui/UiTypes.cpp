#include "platform/ui/UiTypes.h"

void RegisterUiTypes() {}
