#pragma once
// The end of the story: when the last stash area of the ship is paid, the camera pulls back over the
// repaired ship (queued with the cutscenes), then a closing panel gives the time played, the ore mined
// and the deaths. Closing it lets play go on. A ship that is already whole at start shows nothing.
//
// The three figures are kept in the save ("STATS_..." keys) so that they cover every session: the time
// in steps of STATS_SAVE_SECONDS, the ore at every hit, the deaths at every death.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

template <class T> class Fields;
class CutsceneController;
class Player;
class PlayerLife;
class CollectableResource;
class SceneObject;
class Spaceship;
class StashArea;
class TextLabel;

struct PlayStats
{
    float Seconds = 0.0f;
    float OreMined = 0.0f;
    int Deaths = 0;
};

// "Time played 24 min 17 s\nOre mined 1,204\nDeaths 2"
std::string EndingText(const PlayStats& stats);

class EndingPanel : public Component
{
  public:
    static constexpr const char* PLAY_SECONDS_KEY = "STATS_PLAY_SECONDS";
    static constexpr const char* ORE_MINED_KEY = "STATS_ORE_MINED";
    static constexpr const char* DEATHS_KEY = "STATS_DEATHS";
    static constexpr float STATS_SAVE_SECONDS = 5.0f;

    static void Describe(Fields<EndingPanel>& f);
    void Start() override;
    void Update() override;

    PlayStats Stats() const;
    bool Ended() const { return m_Ended; }
    // Bound to the panel's button: play goes on.
    void Close();

  private:
    bool ShipWhole() const;
    void AreaFinished();
    void Mined(CollectableResource* node, float amount);
    void Died(PlayerLife* life);
    void SaveTime();
    Routine ShowWhenCameraFree();

    Handle<Spaceship> m_Spaceship;
    Handle<Player> m_Player;
    Handle<SceneObject> m_Content;
    Handle<TextLabel> m_StatsLabel;
    Handle<CutsceneController> m_Camera;
    Handle<SceneObject> m_ShipFocus;

    bool m_WasWhole = false;
    bool m_Ended = false;
    float m_UnsavedSeconds = 0.0f;
};
