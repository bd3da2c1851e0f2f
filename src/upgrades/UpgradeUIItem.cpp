/*
 * Keeps one panel item in step with its upgrade track and the inventory. UpdateUI redraws
 * everything that depends on the level (level text, costs, gain line) and ends in UpdateState,
 * which only chooses between grey and authored colours. Inventory changes call UpdateState alone,
 * while Start and each press of the button go through UpdateUI. The authored colours must be
 * recorded before the first greying, and a null m_UpgradeData marks the item as out of use.
 */
#include "upgrades/UpgradeUIItem.h"

#include "foundation/PlayerConfig.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "player/Player.h"
#include "player/PlayerFXController.h"
#include "resources/PlayerInventory.h"
#include "resources/UpgradeData.h"
#include "upgrades/UpgradeUIResource.h"

#include <fmt/format.h>

#include <cmath>

int UpgradeGainPercent(float base, float currentBonus, float nextBonus)
{
    const float now = base + currentBonus;
    // Written as a negated comparison so that NaN also ends here, as well as zero and negative
    // values.
    if (!(now > 0.0f))
        return 0;
    // With base 4, current bonus 1 and next bonus 2 the rise is 100 * 1 / 5 = 20 percent. Bonuses
    // are totals per level, not increments, hence the subtraction.
    return static_cast<int>(std::lround(100.0f * (nextBonus - currentBonus) / now));
}

void UpgradeUIItem::Describe(Fields<UpgradeUIItem>& f)
{
    f.Field("m_UpgradeData", &UpgradeUIItem::m_UpgradeData)
        .Field("m_Inventory", &UpgradeUIItem::m_Inventory)
        .Field("m_LevelLabel", &UpgradeUIItem::m_LevelLabel)
        .Field("m_GainLabel", &UpgradeUIItem::m_GainLabel)
        .Field("m_GainText", &UpgradeUIItem::m_GainText)
        .Field("m_GainBase", &UpgradeUIItem::m_GainBase)
        .Field("m_ResourcesCost", &UpgradeUIItem::m_ResourcesCost)
        .Field("m_ParticleSystem", &UpgradeUIItem::m_ParticleSystem)
        .Field("m_GrayImages", &UpgradeUIItem::m_GrayImages)
        .Field("m_GrayTexts", &UpgradeUIItem::m_GrayTexts)
        .Inject("m_Player", &UpgradeUIItem::m_Player)
        .Method("Upgrade", &UpgradeUIItem::Upgrade);
}

void UpgradeUIItem::Start()
{
    if (!m_UpgradeData || !m_Inventory || m_Inventory->Resources().empty())
    {
        Log::Error("Component UpgradeUIItem on '{}' needs m_UpgradeData and m_Inventory (initialised by a "
                   "PlayerResourceCollector); set them in the scene file",
                   Object().Name());
        // Clearing the track switches the item off: UpdateUI, UpdateState and Upgrade return early
        // on null, so a later button press does nothing.
        m_UpgradeData = nullptr;
        return;
    }
    if (m_GainLabel && m_GainBase != "Speed" && m_GainBase != "MaxOxygen" && m_GainBase != "MiningPower")
        Log::Error("UpgradeUIItem on '{}': m_GainBase \"{}\" names no base value (Speed, MaxOxygen or "
                   "MiningPower); its gain line stays hidden",
                   Object().Name(), m_GainBase);
    TakeAuthoredColors();
    // A track already at its last level has no price to compare, so it need not follow the
    // inventory.
    if (!m_UpgradeData->IsAtMaxLevel())
        m_Inventory->OnResourcesUpdated.Subscribe<&UpgradeUIItem::UpdateState>(this);
    UpdateUI();
}

void UpgradeUIItem::UpdateUI()
{
    if (!m_UpgradeData)
        return;
    const bool atMax = m_UpgradeData->IsAtMaxLevel();
    if (m_LevelLabel)
        m_LevelLabel->SetText(atMax ? std::string(MAX_LEVEL_TEXT)
                                    : fmt::format(LEVEL_TEXT, m_UpgradeData->CurrentLevelNumber()));
    if (atMax)
    {
        for (UpgradeUIResource* label : Targets(m_ResourcesCost))
            if (label)
                label->ShowMax();
    }
    else
        ShowCosts();
    ShowGain();
    UpdateState();
}

bool UpgradeUIItem::GainBase(float& base) const
{
    // Without a player or its configuration there is no base, and ShowGain hides the line.
    const PlayerConfig* config = m_Player ? m_Player->GetPlayerConfig() : nullptr;
    if (!config)
        return false;
    if (m_GainBase == "Speed")
        base = config->Speed();
    else if (m_GainBase == "MaxOxygen")
        base = config->MaxOxygen();
    else if (m_GainBase == "MiningPower")
        base = config->MiningPower();
    else
        return false;
    return true;
}

void UpgradeUIItem::ShowGain()
{
    if (!m_GainLabel)
        return;
    float base = 0.0f;
    // The level test comes first and also guards the index + 1 below, which has no entry at the
    // last level.
    const bool shown = !m_UpgradeData->IsAtMaxLevel() && GainBase(base);
    m_GainLabel->Object().SetActive(shown);
    if (!shown)
        return;
    const std::vector<UpgradeLevel>& levels = m_UpgradeData->Levels();
    const int index = m_UpgradeData->CurrentLevelIndex();
    const int percent = UpgradeGainPercent(base, levels[index].Amount(), levels[index + 1].Amount());
    // m_GainText is authored data, parsed only at run time. A bad placeholder throws, and catching
    // it here costs just the gain line instead of breaking off the whole refresh.
    try
    {
        m_GainLabel->SetText(fmt::format(fmt::runtime(m_GainText), percent));
    }
    catch (const fmt::format_error& e)
    {
        Log::Error("UpgradeUIItem on '{}': m_GainText \"{}\" is not a usable text ({}); write {{0}} where "
                   "the percent goes",
                   Object().Name(), m_GainText, e.what());
        m_GainLabel->Object().SetActive(false);
    }
}

// Each label shows its kind's amount of the next level's price, or stays hidden when the price does not
// ask for that kind (or asks for none of it).
void UpgradeUIItem::ShowCosts()
{
    const std::vector<ResourceCostType>& cost = m_UpgradeData->NextLevelCost().Cost();
    for (UpgradeUIResource* label : Targets(m_ResourcesCost))
    {
        if (!label)
            continue;
        // Hidden first, so a label left visible by the previous level's price disappears if the
        // new price lacks its kind.
        label->Hide();
        for (const ResourceCostType& entry : cost)
        {
            if (entry.Type() != label->Type())
                continue;
            if (entry.Amount() > 0.0f)
                label->Show(entry.Amount());
            // The first entry of a kind decides; a second one of the same type would be ignored.
            break;
        }
    }
}

bool UpgradeUIItem::CanAffordNextLevel() const
{
    return m_UpgradeData->NextLevelCost().HasResources(*m_Inventory);
}

void UpgradeUIItem::UpdateState()
{
    if (!m_UpgradeData)
        return;
    // At the last level the price is not consulted at all, and the item goes back to its authored
    // colours.
    SetColors(!m_UpgradeData->IsAtMaxLevel() && !CanAffordNextLevel());
}

// The authored colours are taken once, before the item first greys anything: at start, or earlier when it
// is driven before it has started (a purchase from code while its panel has never been shown).
void UpgradeUIItem::TakeAuthoredColors()
{
    // A second pass could record grey as the original colour, and the item would then never
    // recover.
    if (m_AuthoredColorsTaken)
        return;
    m_AuthoredColorsTaken = true;
    m_OriginalColorImages.clear();
    // Null slots get a white placeholder, so index i means the same image here as in m_GrayImages.
    for (const Image* image : Targets(m_GrayImages))
        m_OriginalColorImages.push_back(image ? image->color : glm::vec4(1.0f));
    m_OriginalColorTexts.clear();
    m_OriginalBoldTexts.clear();
    for (const TextLabel* text : Targets(m_GrayTexts))
    {
        m_OriginalColorTexts.push_back(text ? text->Color() : glm::vec4(1.0f));
        m_OriginalBoldTexts.push_back(text && text->IsBold());
    }
}

void UpgradeUIItem::SetColors(bool gray)
{
    // Does nothing after the first time, but must precede the loops, which read the recorded lists
    // by index.
    TakeAuthoredColors();
    for (size_t i = 0; i < m_GrayImages.size(); ++i)
        if (m_GrayImages[i])
            m_GrayImages[i]->SetColor(gray ? GRAY : m_OriginalColorImages[i]);
    for (size_t i = 0; i < m_GrayTexts.size(); ++i)
        if (m_GrayTexts[i])
        {
            m_GrayTexts[i]->SetColor(gray ? GRAY : m_OriginalColorTexts[i]);
            // Bold returns only for texts that were authored bold.
            m_GrayTexts[i]->SetBold(!gray && m_OriginalBoldTexts[i]);
        }
}

void UpgradeUIItem::Upgrade()
{
    if (!m_UpgradeData || !m_Inventory)
        return;
    if (!m_UpgradeData->IsAtMaxLevel() && CanAffordNextLevel())
    {
        // A copy: the removals below raise handlers that may read the track.
        const std::vector<ResourceCostType> price = m_UpgradeData->NextLevelCost().RealCost();
        for (const ResourceCostType& entry : price)
            m_Inventory->RemoveResouce(entry.Type(), entry.Amount());
        // The level moves only after the price was read and paid, since NextLevelCost() depends on
        // the current level. UpdateUI below then shows the new one.
        m_UpgradeData->Upgrade();
        PlayEffects();
    }
    // Reached after a refused purchase too, so the display is brought up to date either way.
    UpdateUI();
}

void UpgradeUIItem::PlayEffects()
{
    if (m_ParticleSystem)
    {
        // Activated before Play, so the effect's object may be authored inactive.
        m_ParticleSystem->Object().SetActive(true);
        m_ParticleSystem->Play();
    }
    PlayerFXController* effects = m_Player ? m_Player->GetPlayerFXController() : nullptr;
    // The display name doubles as the key for the effect, so renaming a track also changes what is
    // requested here.
    if (effects)
        effects->TriggerFX(m_UpgradeData->DisplayName());
}
