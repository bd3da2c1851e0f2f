/*
 * Each physics step, works out how the body is about to move, asks Correction for the change each
 * axis needs and queues it as a velocity change. The two axes are handled separately, which is why
 * motion along an edge survives. Without a body, at Start or later, the step does nothing.
 */
#include "control/PlayFieldBounds.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

void PlayFieldBounds::Describe(Fields<PlayFieldBounds>& f)
{
    f.Field("m_Min", &PlayFieldBounds::m_Min)
        .Field("m_Max", &PlayFieldBounds::m_Max)
        .Field("m_SoftBand", &PlayFieldBounds::m_SoftBand)
        .Field("m_ReturnSpeed", &PlayFieldBounds::m_ReturnSpeed);
}

void PlayFieldBounds::Start()
{
    m_Body = GetComponent<Rigidbody>();
    if (!m_Body.Get())
        Log::Error("PlayFieldBounds on '{}' needs a Rigidbody on the same object; add one in the scene file.",
                   Object().Name());
}

void PlayFieldBounds::FixedUpdate()
{
    Rigidbody* body = m_Body.Get();
    if (!body)
        return;
    const glm::vec3 change = Correction(body->Position(), body->Velocity() + body->PendingVelocityChange());
    if (change.x != 0.0f || change.z != 0.0f)
        body->AddForce(change, ForceMode::VelocityChange);
}

glm::vec3 PlayFieldBounds::Correction(const glm::vec3& position, const glm::vec3& velocity) const
{
    return {AxisCorrection(position.x, velocity.x, m_Min.x, m_Max.x), 0.0f,
            AxisCorrection(position.z, velocity.z, m_Min.z, m_Max.z)};
}

float PlayFieldBounds::AxisCorrection(float position, float velocity, float min, float max) const
{
    // Only a return that is too slow is changed: past the upper edge with return speed 2, velocity
    // 5 gets -7 and becomes -2, while -6 gets 0.
    if (position > max)
        return std::min(velocity, -m_ReturnSpeed) - velocity;
    if (position < min)
        return std::max(velocity, m_ReturnSpeed) - velocity;
    // How far into the band on the side the body is heading to, 0 at its inner line, 1 at the edge.
    const float band = std::max(m_SoftBand, 1e-3f);
    const float depth = velocity > 0.0f ? (position - (max - band)) / band : ((min + band) - position) / band;
    if (velocity == 0.0f || depth <= 0.0f)
        return 0.0f;
    // With edge 20, band 3, position 18.5 and velocity 4, depth is 0.5 and the result -2, which
    // leaves 2.
    return velocity * (1.0f - std::min(depth, 1.0f)) - velocity;
}
