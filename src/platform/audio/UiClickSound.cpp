/*
 * Plays the click through the engine's audio service when a button found by Start is clicked.
 */
#include "platform/audio/UiClickSound.h"

#include "platform/audio/AudioService.h"
#include "platform/audio/SoundNames.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

void UiClickSound::Describe(Fields<UiClickSound>&) {}

void UiClickSound::Start()
{
    // The lambda holds a bare `this`, so the listener is registered along with the component's
    // LifeReference.
    for (Button* button : GetScene().FindAll<Button>(true))
        button->onClick.AddListener(LifeReference(), [this] { Clicked(); });
}

void UiClickSound::Clicked()
{
    GetEngine().Audio().PlayOneShot(Sounds::UI_CLICK, AudioBus::Effects, VOLUME, 1.0f);
}
