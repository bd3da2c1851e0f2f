#pragma once
// The opening story, told once per install: its messages are typed out (or shown whole) on a panel,
// each held for a while; then OnCompleted is raised, the panel fades out over 2 seconds and the story is
// remembered as told. Quitting during the fade tells it again at the next run.

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/data/DataAsset.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

template <class T> class Fields;
class CanvasGroup;
class TextLabel;

class StoryPart
{
  public:
    StoryPart() = default;
    StoryPart(std::string message, float duration, bool instant)
        : m_Message(std::move(message)), m_Duration(duration), m_Instant(instant)
    {
    }
    static void Describe(Fields<StoryPart>& f);

    const std::string& Message() const { return m_Message; }
    float Duration() const { return m_Duration; }
    bool Instant() const { return m_Instant; }

  private:
    std::string m_Message;
    float m_Duration = 2.0f;
    bool m_Instant = false;
};

// The story as a data asset, so that its texts live with the game's other data (assets/data).
class StoryData : public DataAsset
{
  public:
    static void Describe(Fields<StoryData>& f);
    const std::vector<StoryPart>& Story() const { return m_Story; }

  private:
    std::vector<StoryPart> m_Story;
};

class TutorialStoryTelling : public Component
{
  public:
    static constexpr const char* SAVE_KEY = "TUTORIAL_STORY_TELLING_SAVE_KEY";
    static constexpr float FADE_DURATION = 2.0f;

    static void Describe(Fields<TutorialStoryTelling>& f);
    void Start() override;

    bool Completed() const;
    // A tap on the panel (bound in scene data): the story ends now, as if its last part had been
    // held — OnCompleted, the fade, the flag. Nothing happens once OnCompleted has been raised.
    void Skip();

    Event<> OnCompleted;

  private:
    void SetCompleted();
    Routine TellStory();
    Routine EndStory();
    bool m_Told = false; // OnCompleted raised
    void SetText(std::string text);
    void SetAlpha(float alpha);

    // The parts told: m_Story when authored on the component, else those of m_StoryData.
    const std::vector<StoryPart>& Parts() const;

    std::vector<StoryPart> m_Story;
    StoryData* m_StoryData = nullptr;
    Handle<SceneObject> m_Content;
    Handle<TextLabel> m_Label;
    float m_TextSpeed = 30.0f; // characters per second; 0 or less shows each message whole
    Handle<CanvasGroup> m_CanvasGroup;
};
