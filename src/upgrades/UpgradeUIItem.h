#pragma once
// One track in the upgrade panel: its level ("LEVEL 2", "LEVEL MAX"), the cost of its next level as cost
// labels, and the upgrade button. The item turns grey (and its texts lose their weight) while the next level
// is unaffordable and follows every change of the inventory until the track is at its last level.
//
// Its gain line says what the next level gives, worked out from the track: m_GainText with {0} replaced by
// the next level's rise over what the player has now, in whole percent of the base value named by
// m_GainBase ("Speed", "MaxOxygen" or "MiningPower" of the player's configuration) plus the current
// bonus. At the last level, or without a base to measure against, the line is hidden.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

template <class T> class Fields;
class Image;
class ParticleEffect;
class Player;
class PlayerInventory;
class TextLabel;
class UpgradeData;
class UpgradeUIResource;

// The next level's rise in whole percent of what the current one gives (base + current bonus); 0 when
// there is nothing to measure against.
int UpgradeGainPercent(float base, float currentBonus, float nextBonus);

class UpgradeUIItem : public Component
{
  public:
    static constexpr const char* LEVEL_TEXT = "LEVEL {0}";
    static constexpr const char* MAX_LEVEL_TEXT = "LEVEL MAX";
    static constexpr glm::vec4 GRAY{0.5f, 0.5f, 0.5f, 1.0f};

    static void Describe(Fields<UpgradeUIItem>& f);
    void Start() override;

    // The upgrade button (bound in scene data): takes the price, raises the track and plays the
    // effects when the player can pay; in every case refreshes the item.
    void Upgrade();

  private:
    void UpdateUI();
    void UpdateState();
    void ShowCosts();
    bool CanAffordNextLevel() const;
    void TakeAuthoredColors();
    void SetColors(bool gray);
    void PlayEffects();
    void ShowGain();
    bool GainBase(float& base) const;

    UpgradeData* m_UpgradeData = nullptr;
    PlayerInventory* m_Inventory = nullptr;
    Handle<TextLabel> m_LevelLabel;
    Handle<TextLabel> m_GainLabel;
    std::string m_GainText = "+{0} %";
    std::string m_GainBase;
    std::vector<Handle<UpgradeUIResource>> m_ResourcesCost;
    Handle<ParticleEffect> m_ParticleSystem;
    std::vector<Handle<Image>> m_GrayImages;
    std::vector<Handle<TextLabel>> m_GrayTexts;
    std::vector<glm::vec4> m_OriginalColorImages;
    std::vector<glm::vec4> m_OriginalColorTexts;
    std::vector<bool> m_OriginalBoldTexts; // unaffordable is told by weight too, not by colour alone
    bool m_AuthoredColorsTaken = false;
    Handle<Player> m_Player;
};
