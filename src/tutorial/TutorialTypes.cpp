#include "tutorial/TutorialTypes.h"

#include "tutorial/TutorialStoryTelling.h"
#include "platform/data/Fields.h"

void RegisterTutorialTypes()
{
    RegisterType<StoryData>("StoryData");
    RegisterType<TutorialStoryTelling>("TutorialStoryTelling");
}
