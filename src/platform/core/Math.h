#pragma once
// World conventions: +y is up, +z is forward, +x is right; the ground is the (x, z) plane.
// Euler angles are degrees, applied z first, then x, then y (roll, pitch, yaw).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Math
{
constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 FORWARD{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 RIGHT{1.0f, 0.0f, 0.0f};
constexpr float DEG2RAD = 0.017453292f;
constexpr float RAD2DEG = 57.29578f;

glm::quat FromEuler(const glm::vec3& degrees);
glm::vec3 ToEuler(const glm::quat& rotation);
// The rotation whose forward axis is `forward` and whose up axis is as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = UP);
// Turns `current` towards `target` by at most `maxRadians`, keeping its length.
glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians);
glm::vec3 ClampLength(const glm::vec3& v, float maxLength);
glm::vec2 ClampLength(const glm::vec2& v, float maxLength);
} // namespace Math
