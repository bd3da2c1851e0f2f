#include "platform/render/RenderDataTypes.h"

void RegisterRenderDataTypes() {}
