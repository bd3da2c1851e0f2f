#pragma once
// A curve of keyframes with in and out tangents, evaluated the way animation tools do: cubic Hermite
// between neighbouring keys, clamped to the first and last key outside them. An infinite tangent makes
// the segment step (hold the left key's value).
//
// In scene and asset files a curve is a list of keys, each [time, value], [time, value, inTangent,
// outTangent] or {"time", "value", "inTangent", "outTangent"}; a key without tangents gets the slopes to
// its neighbours (so two such keys make a straight line). Times must rise from key to key.

#include "platform/data/DataPath.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

struct CopyContext;
struct LoadContext;

struct Keyframe
{
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;
};

class AnimationCurve
{
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {}

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // Flat tangents at both ends: eases in and out.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // 0 for a curve without keys.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    size_t Length() const { return m_Keys.size(); }

  private:
    std::vector<Keyframe> m_Keys;
};

template <class T, class Enable> struct FieldCodec;
template <> struct FieldCodec<AnimationCurve, void>
{
    static void Load(const nlohmann::json& v, AnimationCurve& out, LoadContext& ctx, const DataPath& path);
    static void Copy(const AnimationCurve& from, AnimationCurve& to, CopyContext&) { to = from; }
};
