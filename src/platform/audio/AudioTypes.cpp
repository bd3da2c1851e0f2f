/*
 * Binds the audio components to their type names through RegisterType, one call each.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AmbientMusic.h"
#include "platform/audio/UiClickSound.h"
#include "platform/data/Fields.h"

void RegisterAudioTypes()
{
    RegisterType<UiClickSound>("UiClickSound");
    RegisterType<AmbientMusic>("AmbientMusic");
}
