/*
 * Maps the string "SocialSdkInitializer" to its component class for lookup by name.
 */
#include "services/ServiceTypes.h"

#include "platform/data/Fields.h"
#include "services/SocialSdkInitializer.h"

void RegisterServiceTypes()
{
    RegisterType<SocialSdkInitializer>("SocialSdkInitializer");
}
