/*
 * Plays particle effects by name and sets the beam's width from a table. Player subscribes
 * SetLineWidth to the collector's OnBeamDrawn, so the width is set again whenever that event is
 * raised.
 */
#include "player/PlayerFXController.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"

#include <algorithm>

void PlayerFXController::PlayerFX::Describe(Fields<PlayerFX>& f)
{
    f.Field("m_EffectName", &PlayerFX::m_EffectName).Field("m_ParticleSystem", &PlayerFX::m_ParticleSystem);
}

void PlayerFXController::Describe(Fields<PlayerFXController>& f)
{
    f.Field("m_ParticleEffects", &PlayerFXController::m_ParticleEffects)
        .Field("m_LineRenderer", &PlayerFXController::m_LineRenderer)
        .Field("m_LineWidthPerUpgradeLevel", &PlayerFXController::m_LineWidthPerUpgradeLevel);
}

ParticleEffect* PlayerFXController::PlayerFX::Effect() const
{
    return m_ParticleSystem.Get();
}

void PlayerFXController::TriggerFX(const std::string& FXname)
{
    for (const PlayerFX& fx : m_ParticleEffects)
    {
        // The search goes on after a match, so several entries may share a name and play together.
        // An entry whose effect is gone is skipped, and an unknown name does nothing.
        if (fx.EffectName() != FXname || !fx.Effect())
            continue;
        // Activated before Play so that an effect whose object is kept switched off can show.
        fx.Effect()->Object().SetActive(true);
        fx.Effect()->Play();
    }
}

void PlayerFXController::SetLineWidth(int level)
{
    if (!m_LineRenderer || m_LineWidthPerUpgradeLevel.empty())
        return;
    const int count = static_cast<int>(m_LineWidthPerUpgradeLevel.size());
    if ((level < 1 || level > count) && !m_WarnedWidth)
    {
        m_WarnedWidth = true;
        Log::Warning("PlayerFXController on '{}' has {} beam widths but was asked for level {}; add one "
                     "entry of m_LineWidthPerUpgradeLevel per mining level",
                     Object().Name(), count, level);
    }
    // With three widths, level 5 is clamped to 3 and reads index 2, and level 0 is clamped to 1
    // and reads index 0. The early return on an empty table keeps the clamp's upper bound at 1 or
    // more.
    m_LineRenderer->SetStartWidth(
        m_LineWidthPerUpgradeLevel[static_cast<size_t>(std::clamp(level, 1, count) - 1)]);
}
