#include "platform/animation/AnimationTypes.h"

#include "platform/Fields.h"
#include "platform/animation/Animator.h"

void RegisterAnimationTypes()
{
    RegisterType<Animator>("Animator");
}
