/*
 * Turns a few plain setup structs into the data assets and scene JSON that the mining tests run
 * on. AddMiningAssets registers the inventory, the player config and two upgrades under fixed
 * names. MiningScene writes the same names into its components, so the assets are added before the
 * scene is loaded. NodeObject expands one NodeSetup into a node with its child objects, and
 * MiningScene appends the result to a fixed cast of objects. References between objects are names
 * too, so renaming an object means changing the strings that point at it.
 */
#pragma once
// A small mining scene for tests: the astronaut with its mining range, nodes, the label pool and its
// template, a pooled collection effect and the data assets the economy shares.

#include "EconomyTestSupport.h"

#include "foundation/PlayerConfig.h"
#include "resources/PlayerInventory.h"
#include "resources/UpgradeData.h"

#include <glm/glm.hpp>

#include <vector>

// The name is also the prefix of the node's child objects ("Node A Rock", "Node A Fill"), and
// components find those children by name. Nodes in one scene therefore need different names.
struct NodeSetup
{
    std::string Name;
    // Becomes part of the saved keys, such as RESOURCE_1_KEY, so two nodes with the same id would
    // share one saved stock.
    int Id = 1;
    // Serves as the resource type and also as part of asset names: "IRON" gives the icon
    // "Icon_IRON" and the meshes "Node_IRON_1" to "Node_IRON_3".
    std::string Kind = "IRON";
    glm::vec3 Position{2.0f, 0.0f, 0.0f};
    float Amount = 10.0f;
    float Resistance = 10.0f;
    bool Respawnable = false;
    float MinRespawn = 120.0f;
    float MaxRespawn = 600.0f;
};

struct MiningAssets
{
    // Against the default resistance of 10, a power of 5 lands a hit every 2 seconds (10 / 5).
    float MiningPower = 5.0f;
    float AmountPerMining = 2.0f;
    // A cap of -1 means no limit, for this field and for the total below.
    float MaxIndividual = -1.0f;
    float MaxTotal = -1.0f;
};

inline void AddMiningAssets(Engine& engine, const MiningAssets& a = {})
{
    AddAsset<PlayerInventory>(
        engine, "PlayerInventory",
        {{"m_MaxIndividualResources", a.MaxIndividual}, {"m_MaxResources", a.MaxTotal}});
    AddAsset<PlayerConfig>(
        engine, "PlayerConfig",
        {{"m_Speed", 3}, {"m_MiningPower", a.MiningPower}, {"m_AmountPerMining", a.AmountPerMining}});
    // Builds the level list with a price that rises by 10 iron per index: three amounts give costs
    // of 0, 10 and 20.
    auto levels = [](std::vector<float> amounts)
    {
        // Created as an array outright, so that an empty list of amounts stays [] and does not
        // become null.
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = 0; i < amounts.size(); ++i)
            list.push_back({{"m_Amount", amounts[i]},
                            {"m_Cost", {{"m_Resources", {{{"m_Type", "IRON"}, {"m_Amount", 10.0 * i}}}}}}});
        return list;
    };
    // Three levels, matching the three laser widths that MiningScene gives the astronaut's
    // effects.
    AddAsset<UpgradeData>(
        engine, "MiningUpgrade",
        {{"m_AnalyticsName", "Mining"}, {"m_name", "Mining"}, {"m_Levels", levels({0, 5, 10})}});
    AddAsset<UpgradeData>(
        engine, "SpeedUpgrade",
        {{"m_AnalyticsName", "Speed"}, {"m_name", "Speed"}, {"m_Levels", levels({0.5f, 1, 1.5f})}});
}

// Braces around three numbers make a JSON array. nlohmann makes an object only when every item is
// a pair that starts with a string, so one pair of braces more or less in the literals below
// changes the structure.
inline nlohmann::json Vec(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

// The collider and the CollectableResource sit on the node itself and the visible rock is a child.
// The rock can then be switched off when the stock runs out while the node goes on counting down
// to its respawn.
inline nlohmann::json NodeObject(const NodeSetup& n)
{
    const std::string rock = n.Name + " Rock";
    const std::string mesh = "Node_" + n.Kind + "_";
    return {{"name", n.Name},
            {"tag", "Resource"},
            {"position", Vec(n.Position)},
            {"components",
             {{{"type", "CollectableResource"},
               {"m_ID", n.Id},
               {"m_Type", n.Kind},
               {"m_VisualsObject", rock},
               {"m_Model", rock},
               {"m_Icon", "Icon_" + n.Kind},
               {"m_Amount", n.Amount},
               {"m_MiningResistance", n.Resistance},
               {"m_Respawnable", n.Respawnable},
               {"m_MinSecondsToRespawn", n.MinRespawn},
               {"m_MaxSecondsToRespawn", n.MaxRespawn},
               {"m_MeshFilter", rock},
               {"m_Models",
                {{{"m_Amount", 0}, {"m_Mesh", mesh + "1"}},
                 {{"m_Amount", 5}, {"m_Mesh", mesh + "2"}},
                 {{"m_Amount", 10}, {"m_Mesh", mesh + "3"}}}},
               {"m_Animator", rock},
               {"m_CollectionParticles", "Sparks"},
               {"m_Canvas", n.Name + " Indicator"},
               {"m_Fill", n.Name + " Fill"}},
              {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 1.0}}}},
            {"children",
             {{{"name", rock},
               {"components", {{{"type", "MeshRenderer"}, {"mesh", mesh + "3"}}, {{"type", "Animator"}}}}},
              {{"name", n.Name + " Indicator"},
               {"active", false},
               {"children", {{{"name", n.Name + " Fill"}, {"components", {{{"type", "Image"}}}}}}}}}}};
}

// The astronaut stands at the origin; its mining range is a trigger circle of `range` around it.
inline nlohmann::json MiningScene(const std::vector<NodeSetup>& nodes, float range = 2.5f)
{
    // The astronaut stays at the origin because m_BeginAtSpawnPoint is false; Spawn lies three
    // units away. Node positions can therefore be read directly as offsets from the miner.
    nlohmann::json objects = {
        {{"name", "Game"},
         {"components",
          {{{"type", "EconomyTestInstaller"},
            {"m_Player", "Astronaut"},
            {"m_DeathPopup", "Death Popup"},
            {"m_ResourceMiningUI", "Mining Label"},
            {"m_Pool", "Mining Labels"}}}}},
        {{"name", "Pool Manager"}, {"components", {{{"type", "PoolManager"}}}}},
        {{"name", "Death Popup"}, {"components", {{{"type", "DeathPopup"}}}}},
        {{"name", "Mining Labels"}, {"components", {{{"type", "ResourceMiningUIPool"}}}}},
        {{"name", "Spawn"}, {"position", {0, 0, -3}}},
        {{"name", "Astronaut"},
         {"tag", "Player"},
         {"components",
          {{{"type", "Player"},
            {"m_BeginAtSpawnPoint", false},
            {"m_PlayerSpawn", "Spawn"},
            {"m_PlayerResourceCollector", "Mining Range"},
            {"m_PlayerFXController", "Astronaut"},
            {"m_Inventory", "PlayerInventory"},
            {"m_Rigidbody", "Astronaut"},
            {"m_Config", "PlayerConfig"},
            {"m_SpeedUpgradeData", "SpeedUpgrade"}},
           {{"type", "Rigidbody"}},
           {{"type", "PlayerFXController"},
            {"m_LineRenderer", "Laser"},
            {"m_LineWidthPerUpgradeLevel", {0.1, 0.2, 0.3}}}}},
         {"children",
          {{{"name", "Mining Range"},
            {"components",
             {{{"type", "PlayerResourceCollector"},
               {"m_Config", "PlayerConfig"},
               {"m_UpgradeData", "MiningUpgrade"},
               {"m_Inventory", "PlayerInventory"},
               {"m_Laser", "Laser"},
               {"m_Muzzle", "Muzzle"}},
              {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", range}}}}},
           {{"name", "Laser"}, {"position", {0, 1, 0}}, {"components", {{{"type", "LineRenderer"}}}}},
           {{"name", "Muzzle"}}}}},
        {{"name", "Wallet IRON"},
         {"components",
          {{{"type", "WalletCurrency"},
            {"m_Type", "IRON"},
            {"m_Inventory", "PlayerInventory"},
            {"m_Label", "Wallet IRON"}},
           {{"type", "TextLabel"}}}}},
        {{"name", "Wallet GOLD"},
         {"components",
          {{{"type", "WalletCurrency"},
            {"m_Type", "GOLD"},
            {"m_Inventory", "PlayerInventory"},
            {"m_Label", "Wallet GOLD"}},
           {{"type", "TextLabel"}}}}}};
    for (const NodeSetup& n : nodes)
        objects.push_back(NodeObject(n));
    // Templates are kept apart from the placed objects. The label's animation lasts 1 second,
    // shorter than the 2 seconds between default hits, which is what lets one pooled label serve a
    // whole dig.
    nlohmann::json templates = {
        {{"name", "Mining Label"},
         {"components",
          {{{"type", "ResourceMiningUI"},
            {"m_Icon", "Label Icon"},
            {"m_Label", "Label Text"},
            {"m_AnimationDuration", 1.0},
            {"m_AlphaCurve", {{0, 0}, {1, 1}}}}}},
         {"children",
          {{{"name", "Label Icon"}, {"components", {{{"type", "SpriteRenderer"}}}}},
           {{"name", "Label Text"}, {"components", {{{"type", "TextLabel"}}}}}}}},
        {{"name", "Sparks"},
         {"components", {{{"type", "ParticleEffect"}}, {{"type", "PoolParticle"}, {"m_Duration", 1.0}}}}}};
    return {{"objects", objects}, {"templates", templates}};
}
