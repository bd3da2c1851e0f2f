/*
 * Lets scene files name the SocialSdkInitializer component by its string.
 */
#include "services/ServiceTypes.h"

#include "services/SocialSdkInitializer.h"
#include "platform/data/Fields.h"

void RegisterServiceTypes()
{
    RegisterType<SocialSdkInitializer>("SocialSdkInitializer");
}
