/*
 * Ties the story asset and the tutorial components to the names they are registered under.
 * StoryPart has no entry, being described only as part of its owners.
 */
#include "tutorial/TutorialTypes.h"

#include "platform/data/Fields.h"
#include "tutorial/CharacterIOMovementTutorial.h"
#include "tutorial/GoalBanner.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialStoryTelling.h"

void RegisterTutorialTypes()
{
    RegisterType<StoryData>("StoryData");
    RegisterType<TutorialStoryTelling>("TutorialStoryTelling");
    RegisterType<TutorialController>("TutorialController");
    RegisterType<CharacterIOMovementTutorial>("CharacterIOMovementTutorial");
    RegisterType<GoalBanner>("GoalBanner");
}
