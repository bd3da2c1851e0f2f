#pragma once
// Plays a short feedback sequence on a node: a shake. While it plays, the target's local position
// jitters around the position it had when the shake began, with an amplitude that fades to nothing
// over `duration`; at the end (or when the player is switched off) the node is put back exactly there.
// The jitter is a function of the time since the start, so a run replays the same shake every time.
//
// Shake a node of its own between the camera holder and the camera, so that nothing else moving the
// camera fights with the shake.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;

class FeedbackPlayer : public Component
{
  public:
    SceneNode* target = nullptr; // the node shaken; its own node when not set
    float duration = 0.4f;       // seconds
    float amplitude = 0.3f;      // units, at the start of the shake
    float frequency = 18.0f;     // swings per second

    static void Describe(Fields<FeedbackPlayer>& f);

    // Starts the sequence; playing again while it plays starts it over from the same rest position.
    void PlayFeedbacks();
    bool IsPlaying() const;
    // How many times the sequence was started.
    int PlayCount() const { return m_PlayCount; }

    void OnDisable() override;

  private:
    Routine Shake();
    SceneNode& Target() const;
    void Rest();

    RoutineHandle m_Routine;
    glm::vec3 m_RestPosition{0.0f};
    bool m_Shaking = false;
    int m_PlayCount = 0;
};
