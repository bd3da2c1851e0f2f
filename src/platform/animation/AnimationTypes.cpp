/*
 * Makes the three animation components known by name, so that the scene loader can create them.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/FeedbackPlayer.h"
#include "platform/animation/PoseRig.h"
#include "platform/data/Fields.h"

void RegisterAnimationTypes()
{
    RegisterType<Animator>("Animator");
    RegisterType<FeedbackPlayer>("FeedbackPlayer");
    RegisterType<PoseRig>("PoseRig");
}
