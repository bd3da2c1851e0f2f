#include "control/ControlTypes.h"

void RegisterControlTypes() {}
