#pragma once
// One upgrade track (speed, oxygen, mining power): levels of bonuses that consumers add to their own base
// values. The current level lives only in the saved state and is read at every query, so every component
// sharing the asset sees the same level at once.

#include "foundation/ResourceCost.h"
#include "platform/core/Event.h"
#include "platform/data/DataAsset.h"

#include <string>
#include <vector>

template <class T> class Fields;

class UpgradeData : public DataAsset
{
  public:
    class UpgradeLevel
    {
      public:
        UpgradeLevel() = default;
        UpgradeLevel(float amount, ResourceCost cost) : m_Amount(amount), m_Cost(std::move(cost)) {}
        static void Describe(Fields<UpgradeLevel>& f);

        float Amount() const { return m_Amount; }
        // The price of moving up into this level (never used for the first level).
        const ::ResourceCost& ResourceCost() const { return m_Cost; }

      private:
        float m_Amount = 0.0f;
        ::ResourceCost m_Cost;
    };

    static void Describe(Fields<UpgradeData>& f);
    // A track needs at least one level; one without reads as a single level of bonus 0 (and says so).
    void OnLoaded() override;

    int CurrentLevelIndex() const;
    int CurrentLevelNumber() const { return CurrentLevelIndex() + 1; }
    const UpgradeLevel& CurrentLevel() const;
    // Only valid while not IsAtMaxLevel.
    const ::ResourceCost& NextLevelCost() const;
    const UpgradeLevel& MaxLevel() const;
    bool IsAtMaxLevel() const;
    const std::vector<UpgradeLevel>& Levels() const { return m_Levels; }
    const std::string& AnalyticsName() const { return m_AnalyticsName; }
    // The display name, also the name of the player effect played on upgrade. (Name() is the asset's
    // object name, which the saved level key uses.)
    const std::string& DisplayName() const { return m_name; }

    // Raises the level by one, saves at once, invokes OnUpgrade, then reports the new level.
    void Upgrade();

    // For tracks made in code (tests, tools).
    void SetLevels(std::vector<UpgradeLevel> levels) { m_Levels = std::move(levels); }
    void SetNames(std::string displayName, std::string analyticsName)
    {
        m_name = std::move(displayName);
        m_AnalyticsName = std::move(analyticsName);
    }

    Event<> OnUpgrade;

  private:
    std::string LEVEL_SAVE_KEY() const;
    void SetCurrentLevelIndex(int index);
    // A stored index outside the levels (a hand-edited or foreign save) reads as the nearest level.
    int ClampedIndex() const;

    std::string m_AnalyticsName;
    std::string m_name;
    std::vector<UpgradeLevel> m_Levels;
};

using UpgradeLevel = UpgradeData::UpgradeLevel;
