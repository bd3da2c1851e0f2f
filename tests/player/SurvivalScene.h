/*
 * Builds a small survival scene as JSON and gives the tests a fixture to load and drive it. A
 * SurvivalSetup supplies the numbers: the oxygen amounts go into the PlayerConfig asset, the rest
 * into the astronaut's components. Load adds the assets, builds the scene, lets the test edit it
 * and only then hands it to the engine. Objects refer to each other and to the assets by name, so
 * a rename must be made at both ends. After loading, a test steps frames with a time step of its
 * choice and calls the area and shuttle handlers directly.
 */
#pragma once
// The astronaut with its oxygen tank and its life, for the survival tests: breathable areas (two
// overlapping walkable ones, an air station), the oxygen bar's two images, the dark vignette, the fade
// overlay, the god hand and the shuttle. The tests drive the trigger handlers by hand.

#include "../resources/EconomyTestSupport.h"

#include "control/CameraZoom.h"
#include "foundation/PlayerConfig.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Image.h"
#include "player/PlayerLife.h"
#include "player/PlayerOxygen.h"
#include "presentation/ShuttlePopup.h"
#include "resources/PlayerInventory.h"
#include "resources/UpgradeData.h"
#include "ship/SpaceShuttle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The economy's bindings plus what the shuttle and the camera zoom ask the container for.
class SurvivalTestInstaller : public EconomyTestInstaller
{
  public:
    // The names here must match the keys of the installer component on the Game object. The base
    // call brings in the inherited fields, through which keys such as m_Player and m_Pool are
    // read.
    static void Describe(Fields<SurvivalTestInstaller>& f)
    {
        f.Base<EconomyTestInstaller>()
            .Field("m_CameraZoom", &SurvivalTestInstaller::m_CameraZoom)
            .Field("m_ShuttlePopup", &SurvivalTestInstaller::m_ShuttlePopup)
            .Field("m_MainCamera", &SurvivalTestInstaller::m_MainCamera);
    }
    void InstallBindings() override
    {
        // Overriding replaces the base version, so without this call the economy's own bindings
        // would be missing.
        EconomyTestInstaller::InstallBindings();
        Container().BindInstance<CameraZoom>(m_CameraZoom);
        Container().BindInstance<ShuttlePopup>(m_ShuttlePopup);
        // Bound under the id "main", so a class must ask for the camera by that id to get this
        // one.
        Container().BindInstanceWithId<Camera>("main", m_MainCamera);
    }

  private:
    // These point at components of the loaded scene, which the JSON names by object; the installer
    // does not own them.
    CameraZoom* m_CameraZoom = nullptr;
    ShuttlePopup* m_ShuttlePopup = nullptr;
    Camera* m_MainCamera = nullptr;
};

struct SurvivalSetup
{
    // With the default consumption of 10 a second, a full tank of 20 lasts 2 seconds, or 20 frames
    // of 0.1 s.
    float MaxOxygen = 20.0f;
    float Consumption = 10.0f; // one unit per frame of 0.1 s
    // Twice the consumption, so a frame in breathable air outweighs a frame of the same length
    // outside.
    float Recovery = 20.0f;
    // A percentage, not an amount: 25 percent of the default 20 is 5 units.
    int PercentageToDanger = 25;
    float ExtraTime = 2.0f;
    std::string RevivalSetting = "Teleport";
    // Decides only whether PlayerLife is given the overlay; the Fade object is in the scene either
    // way. WithGodHand works the same way for the God Hand object.
    bool WithFade = false;
    bool WithGodHand = false;
};

// Takes exits as a JSON array of object names; a call with {"Ship Exit Sign"} passes an array of
// one. No position is set, so the areas are not laid out apart, and tests choose where the
// astronaut is through Enter and Leave.
inline nlohmann::json AreaObject(const std::string& name, bool walkable, const nlohmann::json& exits)
{
    // The tag comes from PlayerOxygen's own constant, so the areas keep matching if its text
    // changes.
    return {{"name", name},
            {"tag", PlayerOxygen::BREATHING_TAG},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 1, 2}}},
              {{"type", "BreathingSystem"}, {"m_Walkable", walkable}, {"m_Exits", exits}}}}};
}

inline nlohmann::json SurvivalScene(const SurvivalSetup& s)
{
    // Built apart from the rest because two of its keys are optional.
    nlohmann::json life = {{"type", "PlayerLife"},
                           {"m_ExtraTime", s.ExtraTime},
                           {"m_DarkVignette", "Vignette"},
                           {"m_VignetteCurve", {{0, 0}, {1, 1}}},
                           {"m_RevivalSetting", s.RevivalSetting},
                           {"m_LerpDuration", 1.0},
                           {"m_Player", "Astronaut"}};
    // When there is no fade the key is left out entirely, rather than set to null or an empty
    // name.
    if (s.WithFade)
        life["m_DeathFade"] = "Fade";
    if (s.WithGodHand)
        life["m_GodHand"] = "God Hand";
    // In these braces a list made up only of pairs that start with a string becomes an object, and
    // other lists become arrays. That is why a single component needs one more pair of braces:
    // {{{"type", "Camera"}}} is an array holding one object. The astronaut starts at (1, 0, 1)
    // with m_BeginAtSpawnPoint off, while Spawn is at (4, 0, 8), so a return to the spawn point
    // shows as a change of position.
    nlohmann::json objects = {
        {{"name", "Game"},
         {"components",
          {{{"type", "SurvivalTestInstaller"},
            {"m_Player", "Astronaut"},
            {"m_DeathPopup", "Death Popup"},
            {"m_Pool", "Mining Labels"},
            {"m_CameraZoom", "Rig"},
            {"m_ShuttlePopup", "Shuttle Popup"},
            {"m_MainCamera", "Main Camera"}}}}},
        {{"name", "Rig"},
         {"components", {{{"type", "CameraZoom"}}}},
         {"children",
          {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}}}}},
        {{"name", "Shuttle Popup"},
         {"components",
          {{{"type", "ShuttlePopup"}, {"m_EnterButton", "Board Button"}, {"m_ExitButton", "Leave Button"}}}}},
        {{"name", "Board Button"}, {"active", false}},
        {{"name", "Leave Button"}, {"active", false}},
        {{"name", "Death Popup"}, {"components", {{{"type", "DeathPopup"}}}}},
        {{"name", "Mining Labels"}, {"components", {{{"type", "ResourceMiningUIPool"}}}}},
        {{"name", "Spawn"}, {"position", {4, 0, 8}}},
        {{"name", "Oxygen Bar"},
         {"children",
          {{{"name", "Oxygen Fill"}, {"components", {{{"type", "Image"}}}}},
           {{"name", "Upgraded Fill"}, {"components", {{{"type", "Image"}}}}}}}},
        {{"name", "Vignette"}, {"components", {{{"type", "Image"}, {"color", {0.1, 0.2, 0.3, 0}}}}}},
        {{"name", "Fade"}, {"components", {{{"type", "Image"}}, {{"type", "AlphaAnimator"}}}}},
        {{"name", "God Hand"},
         {"active", false},
         {"components",
          {{{"type", "GodHandAnimationBehaviour"}, {"m_Animator", "God Hand"}}, {{"type", "Animator"}}}}},
        {{"name", "Full Effect"}, {"active", false}},
        {{"name", "Shuttle"},
         {"position", {10, 0, 0}},
         {"components",
          {{{"type", "SpaceShuttle"}, {"m_ExitPoint", "Shuttle Exit"}, {"m_ShuttleCanvas", "Shuttle Canvas"}},
           {{"type", "Rigidbody"}, {"constraints", {"FreezeAll"}}},
           {{"type", "CharacterIOMovement"}, {"m_Model", "Shuttle Model"}}}},
         {"children",
          {{{"name", "Shuttle Model"}},
           {{"name", "Shuttle Exit"}, {"position", {0, 0, -3}}},
           {{"name", "Shuttle Canvas"}, {"active", false}}}}},
        {{"name", "Astronaut"},
         {"tag", "Player"},
         {"position", {1, 0, 1}},
         {"components",
          {{{"type", "Player"},
            {"m_BeginAtSpawnPoint", false},
            {"m_PlayerOxygen", "Astronaut"},
            {"m_PlayerLife", "Astronaut"},
            {"m_PlayerSpawn", "Spawn"},
            {"m_CharacterInput", "Astronaut"},
            {"m_CharacterIOMovement", "Astronaut"},
            {"m_PlayerResourceCollector", "Mining Range"},
            {"m_PlayerUIManager", "Astronaut"},
            {"m_Inventory", "PlayerInventory"},
            {"m_Config", "PlayerConfig"},
            {"m_SpeedUpgradeData", "SpeedUpgrade"}},
           {{"type", "Rigidbody"}},
           {{"type", "CharacterIOMovement"}, {"m_TimeToStop", 0.5}, {"m_Model", "Astronaut Model"}},
           {{"type", "CharacterInput"}},
           {{"type", "PlayerUIManager"}, {"m_OxygenBar", "Oxygen Bar"}},
           {{"type", "PlayerOxygen"},
            {"m_Config", "PlayerConfig"},
            {"m_UpgradeData", "OxygenUpgrade"},
            {"m_OxygenFill", "Oxygen Fill"},
            {"m_UpgradedOxygenFill", "Upgraded Fill"},
            {"m_DefaultColor", {0, 0, 1, 1}},
            {"m_DangerColor", {1, 0, 0, 1}},
            {"m_PercentageToDanger", s.PercentageToDanger},
            {"m_FullParticle", "Full Effect"}},
           life}},
         {"children",
          {{{"name", "Mining Range"},
            {"components",
             {{{"type", "PlayerResourceCollector"},
               {"m_Config", "PlayerConfig"},
               {"m_UpgradeData", "MiningUpgrade"},
               {"m_Inventory", "PlayerInventory"}}}}},
           {{"name", "Astronaut Model"}}}}},
        {{"name", "Ship Exit Sign"}, {"active", false}},
        {{"name", "Bridge Exit Sign"}, {"active", false}},
        {{"name", "Station Light"}, {"active", false}},
        AreaObject("Ship", true, {"Ship Exit Sign"}),
        AreaObject("Bridge", true, {"Bridge Exit Sign"}),
        AreaObject("Air Station", false, {"Station Light"}),
        {{"name", "Rock"},
         {"tag", "Resource"},
         {"components", {{{"type", "SphereCollider"}, {"isTrigger", true}}}}}};
    return {{"objects", objects}};
}

// Each test gets a new engine, but the scene is empty of these objects until Load is called; the
// accessors below need it first.
class SurvivalTest : public testing::Test
{
  protected:
    // Registration must come before any Load, since the scene JSON names the installer by this
    // string.
    static void SetUpTestSuite() { RegisterType<SurvivalTestInstaller>("SurvivalTestInstaller"); }

    // Loads the scene (after `edit`, if any) and runs no frame yet: the first frame starts the
    // components and drains once.
    void Load(const SurvivalSetup& s = {}, const std::function<void(nlohmann::json&)>& edit = {})
    {
        // The assets go in before the scene, whose components refer to them by name.
        AddAsset<PlayerInventory>(*m_Engine, "PlayerInventory");
        AddAsset<PlayerConfig>(*m_Engine, "PlayerConfig",
                               {{"m_Speed", 3},
                                {"m_MaxOxygen", s.MaxOxygen},
                                {"m_OxygenConsumption", s.Consumption},
                                {"m_OxygenRecovery", s.Recovery}});
        // Turns a list of amounts into upgrade levels: {0, 5, 20} becomes three objects whose
        // m_Amount is 0, 5 and 20.
        auto levels = [](std::initializer_list<float> amounts)
        {
            // Made an array explicitly, because a default JSON value is null and an empty list of
            // amounts would stay null.
            nlohmann::json list = nlohmann::json::array();
            for (float a : amounts)
                list.push_back({{"m_Amount", a}});
            return list;
        };
        AddAsset<UpgradeData>(*m_Engine, "OxygenUpgrade",
                              {{"m_name", "Oxygen"}, {"m_Levels", levels({0, 5, 20})}});
        AddAsset<UpgradeData>(*m_Engine, "SpeedUpgrade", {{"m_name", "Speed"}, {"m_Levels", levels({0})}});
        AddAsset<UpgradeData>(*m_Engine, "MiningUpgrade", {{"m_name", "Mining"}, {"m_Levels", levels({0})}});
        nlohmann::json scene = SurvivalScene(s);
        // The edit sees the complete JSON and can change any part before components are created.
        // The test for an empty function is needed because calling one throws.
        if (edit)
            edit(scene);
        m_Engine->LoadScene(scene, "survival.json");
        // The player exists only once the scene is loaded, so m_Player is null before this.
        m_Player = Object("Astronaut").GetComponent<Player>();
    }
    SceneObject& Object(const std::string& name) { return *FindAny(m_Engine->GetScene(), name); }
    template <class T> T& Get(const std::string& name) { return *Object(name).GetComponent<T>(); }
    PlayerOxygen& Oxygen() { return Get<PlayerOxygen>("Astronaut"); }
    PlayerLife& Life() { return Get<PlayerLife>("Astronaut"); }
    Image& Vignette() { return Get<Image>("Vignette"); }
    void Frame(float dt) { m_Engine->Frame(dt); }
    // The step is in seconds: Frames(10, 0.1f) covers one second, which at the default consumption
    // is worth 10 units.
    void Frames(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            m_Engine->Frame(dt);
    }
    // Calls the handler at once, without a frame or a physics step. Pair each Enter with a Leave
    // when the astronaut should end up outside, since nothing here does it for the test.
    void Enter(const std::string& area) { Oxygen().OnTriggerEnter(Get<Collider>(area)); }
    void Leave(const std::string& area) { Oxygen().OnTriggerExit(Get<Collider>(area)); }
    SpaceShuttle& Shuttle() { return Get<SpaceShuttle>("Shuttle"); }
    // Goes straight to the shuttle, so the popup's buttons play no part.
    void Board() { Shuttle().PlayerEnterShuttle(); }
    void StepOut() { Shuttle().PlayerExitsShuttle(); }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
    // Belongs to the engine's scene, so it must not be deleted or kept beyond it.
    Player* m_Player = nullptr;
};
