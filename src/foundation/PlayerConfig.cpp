/*
 * Maps the authored player numbers to their field names, then corrects the drop percentage once
 * loading is done.
 */
#include "foundation/PlayerConfig.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"

#include <algorithm>

void PlayerConfig::Describe(Fields<PlayerConfig>& f)
{
    f.Field("m_Speed", &PlayerConfig::m_Speed)
        .Field("m_OxygenConsumption", &PlayerConfig::m_OxygenConsumption)
        .Field("m_OxygenRecovery", &PlayerConfig::m_OxygenRecovery)
        .Field("m_MaxOxygen", &PlayerConfig::m_MaxOxygen)
        .Field("m_MiningPower", &PlayerConfig::m_MiningPower)
        .Field("m_AmountPerMining", &PlayerConfig::m_AmountPerMining)
        .Field("m_ResourcesDropPercentage", &PlayerConfig::m_ResourcesDropPercentage);
}

void PlayerConfig::OnLoaded()
{
    // The bounds are inclusive: 120 becomes 100 and -5 becomes 0, while 0 and 100 pass unchanged
    // and log nothing.
    const float clamped = std::clamp(m_ResourcesDropPercentage, 0.0f, 100.0f);
    if (clamped != m_ResourcesDropPercentage)
        Log::Warning("PlayerConfig {}: m_ResourcesDropPercentage {} is outside 0..100; using {}", Name(),
                     m_ResourcesDropPercentage, clamped);
    // Assigned after the warning, which still needs the authored value.
    m_ResourcesDropPercentage = clamped;
}
