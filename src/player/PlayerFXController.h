#pragma once
// Named particle effects on the astronaut (upgrade effects, named after the upgrade) and the width of
// the mining beam by mining upgrade level.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

template <class T> class Fields;
class LineRenderer;
class ParticleEffect;

class PlayerFXController : public Component
{
  public:
    class PlayerFX
    {
      public:
        static void Describe(Fields<PlayerFX>& f);
        const std::string& EffectName() const { return m_EffectName; }
        ParticleEffect* Effect() const;

      private:
        std::string m_EffectName;
        Handle<ParticleEffect> m_ParticleSystem;
    };

    static void Describe(Fields<PlayerFXController>& f);

    // Plays every effect whose name equals FXname exactly.
    void TriggerFX(const std::string& FXname);
    // The beam's start width for a 1-based mining level. A level past the width table uses its last
    // entry (with one warning), so a track longer than its table never breaks mining.
    void SetLineWidth(int level);

  private:
    std::vector<PlayerFX> m_ParticleEffects;
    Handle<LineRenderer> m_LineRenderer;
    std::vector<float> m_LineWidthPerUpgradeLevel;
    bool m_WarnedWidth = false;
};

using PlayerFX = PlayerFXController::PlayerFX;
