/*
 * Builds the JSON and assets from which tests load a playable upgrade panel. AddTrack registers a
 * track's asset, and UpgradeScene extends the mining scene with one row per track, made by
 * ItemObject and CostLabel, plus the zone, minimap and canvas around them. The parts find each
 * other by name: a track's name is its asset name, the prefix of its row's objects and, with " FX"
 * added, the name of its player effect. The same spelling must therefore be used in TrackSetup and
 * UpgradeSceneSetup, and the tests add the assets before loading the scene.
 */
#pragma once
// A small upgrade scene for tests: the mining scene's astronaut (with a body collider, tagged "Player"),
// an upgrade zone with its panel, one item per track given, cost labels for iron, nickel and gold, the
// movement hint and the minimap that hides in the zone.

#include "../resources/MiningScene.h"

#include <string>
#include <vector>

struct TrackSetup
{
    std::string Asset;
    // Per level, the price as (kind, amount); the first level's price is never used.
    std::vector<std::vector<std::pair<std::string, float>>> Costs;
};

// Creates the track's asset from its prices. The number of entries in Costs is the number of
// levels, so one entry makes a track that starts at its top.
inline UpgradeData& AddTrack(Engine& engine, const TrackSetup& t)
{
    nlohmann::json levels = nlohmann::json::array();
    for (size_t i = 0; i < t.Costs.size(); ++i)
    {
        // Starting from an empty array keeps a level without a price an empty list; a default json
        // value would stay null.
        nlohmann::json price = nlohmann::json::array();
        for (const auto& [kind, amount] : t.Costs[i])
            price.push_back({{"m_Type", kind}, {"m_Amount", amount}});
        // The bonus of a level is its index: three levels give 0, 1 and 2. Expected gain
        // percentages in the tests depend on this.
        levels.push_back({{"m_Amount", static_cast<float>(i)}, {"m_Cost", {{"m_Resources", price}}}});
    }
    // The " FX" name must match the m_EffectName that UpgradeScene gives the player's effect
    // controller, or a purchase would not find its effect there.
    return AddAsset<UpgradeData>(
        engine, t.Asset, {{"m_AnalyticsName", t.Asset}, {"m_name", t.Asset + " FX"}, {"m_Levels", levels}});
}

inline nlohmann::json CostLabel(const std::string& item, const std::string& kind, float x)
{
    // The name is also the component's own m_Label, so the label it writes to sits on the same
    // object. ItemObject lists these names in m_ResourcesCost and must spell them alike. The "?"
    // shows until a price is written.
    const std::string name = item + " Cost " + kind;
    return {{"name", name},
            {"position", {x, -60, 0}},
            {"components",
             {{{"type", "RectTransform"}, {"sizeDelta", {160, 60}}},
              {{"type", "TextLabel"}, {"text", "?"}, {"fontSize", 44}},
              {{"type", "UpgradeUIResource"},
               {"m_Type", kind},
               {"m_Label", name},
               {"m_UnlockedColor", {0.2, 1, 0.3, 1}},
               {"m_LockedColor", {1, 0.2, 0.2, 1}}}}}};
}

// One panel row: background and title are greyed with the item; the button calls its Upgrade.
inline nlohmann::json ItemObject(const std::string& track, float y)
{
    // Each reference in the row is built from this prefix, for example "Oxygen Item Cost IRON" for
    // the track "Oxygen". Renaming a child means changing the matching field of the UpgradeUIItem
    // component too.
    const std::string item = track + " Item";
    return {
        {"name", item},
        {"position", {0, y, 0}},
        {"components",
         {{{"type", "RectTransform"}, {"sizeDelta", {900, 260}}},
          {{"type", "Image"}, {"sprite", "RoundedRect"}, {"color", {0.15, 0.35, 0.6, 1}}},
          {{"type", "UpgradeUIItem"},
           {"m_UpgradeData", track},
           {"m_Inventory", "PlayerInventory"},
           {"m_LevelLabel", item + " Level"},
           {"m_GainLabel", item + " Gain"},
           {"m_GainText", "+{0} % faster"},
           {"m_GainBase", "Speed"},
           {"m_ResourcesCost", {item + " Cost IRON", item + " Cost NICKEL", item + " Cost GOLD"}},
           {"m_ParticleSystem", item + " Effect"},
           {"m_GrayImages", {item, item + " Button"}},
           {"m_GrayTexts", {item + " Title"}}}}},
        {"children",
         {{{"name", item + " Title"},
           {"position", {-200, 60, 0}},
           {"components",
            {{{"type", "RectTransform"}, {"sizeDelta", {420, 70}}},
             {{"type", "TextLabel"}, {"text", track}, {"fontSize", 52}, {"color", {1, 0.9, 0.4, 1}}}}}},
          {{"name", item + " Level"},
           {"position", {250, 60, 0}},
           {"components",
            {{{"type", "RectTransform"}, {"sizeDelta", {300, 70}}},
             {{"type", "TextLabel"}, {"fontSize", 44}}}}},
          {{"name", item + " Gain"},
           {"position", {250, 0, 0}},
           {"components",
            {{{"type", "RectTransform"}, {"sizeDelta", {300, 50}}},
             {{"type", "TextLabel"}, {"fontSize", 36}}}}},
          CostLabel(item, "IRON", -300),
          CostLabel(item, "NICKEL", -120),
          CostLabel(item, "GOLD", 60),
          {{"name", item + " Button"},
           {"position", {300, -60, 0}},
           {"components",
            {{{"type", "RectTransform"}, {"sizeDelta", {240, 100}}},
             {{"type", "Image"}, {"sprite", "RoundedRect"}, {"color", {0.2, 0.8, 0.3, 1}}},
             {{"type", "Button"},
              {"targetGraphic", item + " Button"},
              {"onClick", {{{"target", item}, {"component", "UpgradeUIItem"}, {"method", "Upgrade"}}}}}}}},
          {{"name", item + " Effect"},
           {"active", false},
           {"components", {{{"type", "ParticleEffect"}, {"playOnAwake", false}}}}}}}};
}

struct UpgradeSceneSetup
{
    // Names of assets added with AddTrack; their order is the order of the rows from top to
    // bottom.
    std::vector<std::string> Tracks;
    bool HintShown = false; // the movement hint starts active
    glm::vec3 ZonePosition{0.0f, 0.0f, 30.0f};
};

inline nlohmann::json UpgradeScene(const UpgradeSceneSetup& s)
{
    nlohmann::json scene = MiningScene({}, 0.5f);
    // A reference into the scene, so the later push_back calls extend the scene that is returned.
    nlohmann::json& objects = scene["objects"];
    // The astronaut's body, and one named effect per track for the effect controller.
    for (nlohmann::json& o : objects)
    {
        if (o["name"] != "Astronaut")
            continue;
        o["components"].push_back({{"type", "SphereCollider"}, {"radius", 0.4}});
        nlohmann::json effects = nlohmann::json::array();
        for (const std::string& track : s.Tracks)
        {
            effects.push_back({{"m_EffectName", track + " FX"}, {"m_ParticleSystem", track + " FX"}});
            o["children"].push_back({{"name", track + " FX"},
                                     {"active", false},
                                     {"components", {{{"type", "ParticleEffect"}, {"playOnAwake", false}}}}});
        }
        // Assigned after the loop over the tracks, because the json assignment copies the list as
        // it stands at this point.
        for (nlohmann::json& c : o["components"])
            if (c["type"] == "PlayerFXController")
                c["m_ParticleEffects"] = effects;
    }
    nlohmann::json items = nlohmann::json::array();
    // Rows lie 300 apart at y = 500, 200, -100 and so on; with a height of 260 that leaves a gap
    // of 40.
    for (size_t i = 0; i < s.Tracks.size(); ++i)
        items.push_back(ItemObject(s.Tracks[i], 500.0f - 300.0f * static_cast<float>(i)));
    // The panel starts inactive, so its items do not start until a test or the upgrade zone
    // activates it.
    objects.push_back(
        {{"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"name", "Upgrade Panel"}, {"active", false}, {"children", items}},
           {{"name", "Movement Hint"},
            {"active", s.HintShown},
            {"components", {{{"type", "RectTransform"}}, {{"type", "TextLabel"}, {"text", "MOVE"}}}}},
           {{"name", "Minimap"},
            {"position", {330, 560, 0}},
            {"components",
             {{{"type", "RectTransform"}, {"sizeDelta", {360, 360}}},
              {{"type", "Image"}},
              {{"type", "Minimap"}, {"m_UpgradeArea", "Upgrade Zone"}}}}}}}});
    // A trigger box reaching 3 units from its centre in x and z, by default x from -3 to 3 and z
    // from 27 to 33.
    objects.push_back({{"name", "Upgrade Zone"},
                       {"position", Vec(s.ZonePosition)},
                       {"components",
                        {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {6, 2, 6}}},
                         {{"type", "UpgradeArea"},
                          {"m_UpgradeUIContent", "Upgrade Panel"},
                          {"m_PlayerInventory", "PlayerInventory"},
                          {"m_MovementTutorial", "Movement Hint"}}}}});
    objects.push_back({{"name", "Minimap Camera"},
                       {"position", {5, 40, -3}},
                       {"rotation", {90, 0, 0}},
                       {"components", {{{"type", "Camera"}}, {{"type", "MinimapCamera"}}}}});
    // A collider without a tag, 20 units to the side and so well outside the zone's box until a
    // test moves it.
    objects.push_back({{"name", "Stranger"},
                       {"position", Vec(s.ZonePosition + glm::vec3(20, 0, 0))},
                       {"components", {{{"type", "SphereCollider"}, {"radius", 0.4}}}}});
    return scene;
}
