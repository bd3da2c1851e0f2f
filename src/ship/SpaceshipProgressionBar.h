#pragma once
// The bar shown while the player is aboard: the level from and to ("MAX" at the last level) and how
// much of the current level's stash areas is paid, refreshed whenever a paid unit lands in one of them.
// Author its object active: it hides itself when created and shows with the ship's presence events.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <vector>

template <class T> class Fields;
class Image;
class Spaceship;
class StashArea;
class TextLabel;

class SpaceshipProgressionBar : public Component
{
  public:
    static constexpr float FILL_SECONDS = 0.1f;

    static void Describe(Fields<SpaceshipProgressionBar>& f);

    void Awake() override;

  private:
    void ShowUI();
    void HideUI();
    void UpdateUI();
    void LevelUp();
    void ListenTo(const std::vector<StashArea*>& areas);
    void StopListening();
    Routine AnimateFill(float to);

    Handle<Spaceship> m_Spaceship;
    Handle<TextLabel> m_LevelFrom;
    Handle<TextLabel> m_LevelTo;
    Handle<Image> m_Fill;
    std::vector<Handle<StashArea>> m_CurrentStashAreas;
};
