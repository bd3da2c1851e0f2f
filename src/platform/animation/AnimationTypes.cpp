#include "platform/animation/AnimationTypes.h"

#include "platform/data/Fields.h"
#include "platform/animation/Animator.h"

void RegisterAnimationTypes()
{
    RegisterType<Animator>("Animator");
}
