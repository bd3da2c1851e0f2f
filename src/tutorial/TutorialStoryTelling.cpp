/*
 * Tells the story through two chained coroutines. Start launches TellStory, which types or shows
 * each part, holds it for its duration and then awaits EndStory; Skip stops that chain and
 * launches EndStory by itself. Both ways therefore meet in EndStory, which raises OnCompleted,
 * fades the panel, stores the flag and switches the object off. m_Told covers the time between the
 * event and the stored flag.
 */
#include "tutorial/TutorialStoryTelling.h"

#include "foundation/SaveKeys.h"
#include "platform/data/Fields.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/TextLabel.h"
#include "platform/save/PreferenceStore.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace
{
// Length of a UTF-8 sequence from its lead byte, and how many UTF-16 units its code point takes.
size_t SequenceLength(unsigned char lead)
{
    // Tested from the highest threshold down, because each lower one would also match the longer
    // leads. A stray continuation byte counts as length 1, so malformed text still moves forward.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Byte ends of the message's prefixes, one per UTF-16 text unit: typing reveals one unit per interval.
// A character outside the basic plane takes two units; it appears whole on its second one.
std::vector<size_t> TypingSteps(const std::string& message)
{
    std::vector<size_t> steps;
    size_t i = 0;
    while (i < message.size())
    {
        // The min keeps a sequence cut off at the end of the message from running past it.
        const size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(message[i])), message.size() - i);
        // For a one-byte letter followed by a four-byte emoji the steps are 1, 1, 5: the emoji
        // costs two intervals.
        if (length == 4)
            steps.push_back(i); // the first half of a surrogate pair shows nothing new
        i += length;
        steps.push_back(i);
    }
    return steps;
}
} // namespace

void StoryPart::Describe(Fields<StoryPart>& f)
{
    f.Field("m_Message", &StoryPart::m_Message)
        .Field("m_Duration", &StoryPart::m_Duration)
        .Field("m_Instant", &StoryPart::m_Instant);
}

void StoryData::Describe(Fields<StoryData>& f)
{
    f.Field("m_Story", &StoryData::m_Story);
}

void TutorialStoryTelling::Describe(Fields<TutorialStoryTelling>& f)
{
    f.Field("m_Story", &TutorialStoryTelling::m_Story)
        .Field("m_StoryData", &TutorialStoryTelling::m_StoryData)
        .Field("m_Content", &TutorialStoryTelling::m_Content)
        .Field("m_Label", &TutorialStoryTelling::m_Label)
        .Field("m_TextSpeed", &TutorialStoryTelling::m_TextSpeed)
        .Field("m_CanvasGroup", &TutorialStoryTelling::m_CanvasGroup)
        .Method("Skip", &TutorialStoryTelling::Skip);
}

const std::vector<StoryPart>& TutorialStoryTelling::Parts() const
{
    // With neither source filled the empty m_Story comes back, and TellStory goes straight to the
    // ending.
    return m_Story.empty() && m_StoryData ? m_StoryData->Story() : m_Story;
}

bool TutorialStoryTelling::Completed() const
{
    return SaveKeys::IsFlagSet(Store(), SAVE_KEY);
}

void TutorialStoryTelling::SetCompleted()
{
    SaveKeys::SetFlag(Store(), SAVE_KEY);
    Store().Flush();
}

void TutorialStoryTelling::Start()
{
    if (Completed())
    {
        // OnCompleted is not raised on this path; a listener has to ask Completed() for a story
        // told in an earlier run.
        Object().SetActive(false);
        return;
    }
    if (m_Content)
        m_Content->SetActive(true);
    StartRoutine(TellStory());
}

void TutorialStoryTelling::SetText(std::string text)
{
    if (m_Label)
        m_Label->SetText(std::move(text));
}

void TutorialStoryTelling::SetAlpha(float alpha)
{
    if (m_CanvasGroup)
        m_CanvasGroup->SetAlpha(alpha);
}

Routine TutorialStoryTelling::TellStory()
{
    const bool typed = m_TextSpeed > 0.0f;
    // At 30 units per second the interval is 1/30 s; the guard avoids dividing by zero.
    const WaitForSeconds typingInterval{typed ? 1.0f / m_TextSpeed : 0.0f};
    for (const StoryPart& part : Parts())
    {
        if (part.Instant() || !typed)
            SetText(part.Message());
        else
            for (size_t end : TypingSteps(part.Message()))
            {
                // The ends fall on sequence boundaries, so the label never receives half a
                // character.
                SetText(part.Message().substr(0, end));
                co_await typingInterval;
            }
        co_await WaitForSeconds{part.Duration()};
    }
    co_await EndStory();
}

void TutorialStoryTelling::Skip()
{
    if (m_Told || Completed() || !Object().ActiveInHierarchy())
        return;
    // Without this TellStory would type on over the fade and reach EndStory a second time.
    StopAllRoutines();
    StartRoutine(EndStory());
}

Routine TutorialStoryTelling::EndStory()
{
    // Set before the event, so a handler that calls Skip cannot raise it again.
    m_Told = true;
    OnCompleted.Raise();
    for (float counter = 0.0f; counter < FADE_DURATION;)
    {
        counter += DeltaTime();
        // After 0.5 s of the 2 s the alpha is 0.75; the clamp absorbs the overshoot of the last
        // frame.
        SetAlpha(1.0f - std::clamp(counter / FADE_DURATION, 0.0f, 1.0f));
        co_await NextFrame{};
    }
    SetCompleted();
    Object().SetActive(false);
}
