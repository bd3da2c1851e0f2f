#include "platform/animation/AnimationTypes.h"

void RegisterAnimationTypes() {}
