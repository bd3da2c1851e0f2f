/*
 * Drives one float of the helmet's material towards a target that the ship's enter and exit events
 * set. The event handlers only change m_TargetValue; Update does the moving, so a reversal in
 * mid-fade needs no extra state. Start must find the material first, and without it Update does
 * nothing.
 */
#include "ship/PlayerHelmet.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "ship/Spaceship.h"

#include <algorithm>

void PlayerHelmet::Describe(Fields<PlayerHelmet>& f)
{
    f.Field("m_OpenDuration", &PlayerHelmet::m_OpenDuration)
        .Field("m_Renderer", &PlayerHelmet::m_Renderer)
        .Inject("m_Spaceship", &PlayerHelmet::m_Spaceship);
}

void PlayerHelmet::Awake()
{
    // The injected ship is there before any creation handler runs.
    m_Spaceship->OnPlayerEntered.Subscribe<&PlayerHelmet::RemoveHelmet>(this);
    m_Spaceship->OnPlayerExit.Subscribe<&PlayerHelmet::AddHelmet>(this);
}

void PlayerHelmet::Start()
{
    if (m_OpenDuration <= 0.0f)
        Log::Error(
            "PlayerHelmet on '{}' has m_OpenDuration {}; give the fade a length above 0 in the scene file "
            "(until then it switches at once).",
            Object().Name(), m_OpenDuration);
    // A duration of 0.5 gives a speed of 2 per second, so a frame of 0.02 s moves the value by
    // 0.04. A speed of 0 marks an unusable duration, which Update turns into a full step of 1.
    m_Speed = m_OpenDuration > 0.0f ? 1.0f / m_OpenDuration : 0.0f;
    if (!m_Renderer || m_Renderer->MaterialCount() < 2)
    {
        Log::Error("PlayerHelmet on '{}' needs m_Renderer with at least two materials (the second is the "
                   "helmet's); add them in the scene file.",
                   Object().Name());
        return;
    }
    m_Material = &m_Renderer->GetMaterial(1);
    // Taking both values from the material means that nothing fades until the ship raises an
    // event.
    m_CurrentValue = m_TargetValue = m_Material->GetFloat(SHADER_PROPERTY);
}

void PlayerHelmet::Update()
{
    if (m_TargetValue == m_CurrentValue || !m_Material || !m_Renderer) // the material is the renderer's
        return;
    const float step = m_Speed > 0.0f ? m_Speed * DeltaTime() : 1.0f;
    m_CurrentValue += m_TargetValue < m_CurrentValue ? -step : step;
    // The clamp also ends the fade: going down from 0.03 by 0.04 gives -0.01, which becomes
    // exactly 0 and so equals the target in the test above. A target other than 0 or 1 could be
    // overshot back and forth without ever matching.
    m_CurrentValue = std::clamp(m_CurrentValue, 0.0f, 1.0f);
    m_Material->SetFloat(SHADER_PROPERTY, m_CurrentValue);
}
