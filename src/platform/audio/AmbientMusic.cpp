/*
 * Keeps one music loop per component through the handle in m_Loop: a set handle blocks a second
 * start, and disabling clears it for the next enable.
 */
#include "platform/audio/AmbientMusic.h"

#include "platform/audio/SoundNames.h"
#include "platform/core/Engine.h"
#include "platform/data/Fields.h"

void AmbientMusic::Describe(Fields<AmbientMusic>& f)
{
    f.Field("m_Volume", &AmbientMusic::m_Volume);
}

void AmbientMusic::OnEnable()
{
    if (!m_Loop)
        m_Loop = GetEngine().Audio().StartLoop(Sounds::AMBIENT_MUSIC, AudioBus::Music, m_Volume, 1.0f);
}

void AmbientMusic::OnDisable()
{
    if (m_Loop)
        GetEngine().Audio().StopLoop(m_Loop);
    m_Loop = {};
}
