/*
 * Subscribes one handler to the upgrade event of each listed track, so the same sound plays
 * whichever track rose.
 */
#include "upgrades/UpgradeSounds.h"

#include "platform/audio/AudioService.h"
#include "platform/audio/SoundNames.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "resources/UpgradeData.h"

void UpgradeSounds::Describe(Fields<UpgradeSounds>& f)
{
    f.Field("m_Tracks", &UpgradeSounds::m_Tracks);
}

void UpgradeSounds::Start()
{
    // Empty slots in the authored list are passed over.
    for (UpgradeData* track : m_Tracks)
        if (track)
            track->OnUpgrade.Subscribe<&UpgradeSounds::Upgraded>(this);
}

void UpgradeSounds::Upgraded()
{
    GetEngine().Audio().PlayOneShot(Sounds::UPGRADE_BOUGHT, AudioBus::Effects, VOLUME, 1.0f);
}
