/*
 * Converts between Euler angles, directions and quaternions under the conventions of the header,
 * and limits turns and lengths. Directions too short to normalize get a fixed answer instead of a
 * division by nearly zero.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Math
{
glm::quat FromEuler(const glm::vec3& degrees)
{
    glm::vec3 r = degrees * DEG2RAD;
    glm::quat qx = glm::angleAxis(r.x, RIGHT);
    glm::quat qy = glm::angleAxis(r.y, UP);
    glm::quat qz = glm::angleAxis(r.z, FORWARD);
    // A quaternion product applies its rightmost factor first: z, then x, then y.
    return qy * qx * qz;
}

static float WrapDegrees(float d)
{
    // fmod keeps the sign, so -370 becomes -10 and then 350.
    d = std::fmod(d, 360.0f);
    return d < 0.0f ? d + 360.0f : d;
}

glm::vec3 ToEuler(const glm::quat& q)
{
    // Inverse of y * x * z: read pitch from the rotated forward axis, then yaw and roll.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[2] is the rotated forward axis, whose y is minus the sine of the pitch. Rounding can push
    // it just past 1, where asin gives NaN.
    float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Within about a degree of straight up or down, yaw and roll turn about the same axis and
    // cannot be told apart, so yaw takes the whole turn.
    if (std::abs(sinPitch) < 0.9999f)
    {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {WrapDegrees(pitch * RAD2DEG), WrapDegrees(yaw * RAD2DEG), WrapDegrees(roll * RAD2DEG)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    float len = glm::length(forward);
    if (len < 1e-6f)
        return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    // `up` lies along `forward`, so another axis stands in; when looking straight up, that is
    // FORWARD.
    if (glm::length(r) < 1e-6f)
        r = glm::cross(std::abs(f.y) < 0.9f ? UP : FORWARD, f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians)
{
    float curLen = glm::length(current);
    float tgtLen = glm::length(target);
    if (curLen < 1e-6f || tgtLen < 1e-6f)
        return current;
    glm::vec3 a = current / curLen;
    glm::vec3 b = target / tgtLen;
    float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    // Lands exactly on the target's direction with the current length: (0, 0, 2) towards (5, 0, 0)
    // by up to 2 radians gives (2, 0, 0).
    if (angle <= maxRadians)
        return b * curLen;
    glm::vec3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f)
        axis = std::abs(a.y) < 0.9f ? UP : RIGHT; // exactly opposite: turn about up, staying on the ground
    axis = glm::normalize(axis);
    return glm::angleAxis(maxRadians, axis) * a * curLen;
}

glm::vec3 ClampLength(const glm::vec3& v, float maxLength)
{
    float len = glm::length(v);
    return len > maxLength && len > 0.0f ? v * (maxLength / len) : v;
}

glm::vec2 ClampLength(const glm::vec2& v, float maxLength)
{
    float len = glm::length(v);
    // (3, 4) limited to 2.5 becomes (1.5, 2).
    return len > maxLength && len > 0.0f ? v * (maxLength / len) : v;
}
} // namespace Math
