/*
 * Polls the pointer each frame and turns press, hold and release into RunTowards and Stop calls on
 * the mover found in Start. The press stores a position and a time, and the hold branch measures
 * against them on that frame and later ones. Without a mover the press is still recorded but
 * nothing is steered.
 */
#include "control/CharacterIOInput.h"

#include "control/CharacterIOMovement.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/input/Input.h"

void CharacterIOInput::Describe(Fields<CharacterIOInput>& f)
{
    f.Field("m_TapThreshold", &CharacterIOInput::m_TapThreshold);
}

CharacterIOMovement* CharacterIOInput::Movement() const
{
    return m_Movement.Get();
}

void CharacterIOInput::Start()
{
    m_Movement = GetComponent<CharacterIOMovement>();
    if (!m_Movement)
        Log::Error("CharacterIOInput on '{}' needs a CharacterIOMovement on the same object; add one in the "
                   "scene file.",
                   Object().Name());
}

void CharacterIOInput::Update()
{
    const Input& input = GetInput();
    if (input.PointerDown())
    {
        m_LastTouchPosition = input.PointerPosition();
        m_TimeTapDown = static_cast<float>(GameTime());
    }
    if (input.PointerHeld() && m_Movement)
    {
        glm::vec2 offset = input.PointerPosition() - m_LastTouchPosition;
        bool held = static_cast<float>(GameTime()) - m_TimeTapDown >= m_TapThreshold;
        // A finger still on the press point has no direction, and normalizing a zero offset would
        // divide by zero.
        if (held && glm::dot(offset, offset) >= 1e-10f)
        {
            // Only the direction counts: an offset of (30, 40) becomes (0.6, 0.8), and the force
            // stays 1 however long the drag.
            glm::vec2 d = glm::normalize(offset);
            m_Movement->RunTowards(glm::vec3(d.x, 0.0f, d.y), 1.0f);
        }
    }
    if (input.PointerUp() && m_Movement)
        m_Movement->Stop();
}
