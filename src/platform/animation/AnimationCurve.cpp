/*
 * Builds keyframe curves, evaluates them and loads them from JSON. Evaluate clamps outside the
 * keys and passes the surrounding pair to Hermite. Loading reads each key as a list or an object,
 * checks that times rise, and fills in absent tangents once all keys are known, since a tangent
 * needs both neighbours.
 */
#include "platform/animation/AnimationCurve.h"

#include "platform/data/Fields.h"

#include <algorithm>
#include <cmath>

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // The slope serves as tangent at both ends, which makes the cubic a straight line: Linear(1,
    // 2, 3, 8) has slope 3 and gives 5 at time 2. Equal times get slope 0 instead of a division by
    // zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

namespace
{
// Interpolates between two neighbouring keys, using the tangent that leaves a and the one that
// enters b.
float Hermite(const Keyframe& a, const Keyframe& b, float time)
{
    // Must come before the arithmetic, where an infinite tangent would turn the sum into infinity
    // or NaN.
    if (std::isinf(a.OutTangent) || std::isinf(b.InTangent))
        return a.Value;
    const float dt = b.Time - a.Time;
    if (dt <= 0.0f)
        return b.Value;
    // s is the position within the segment, from 0 at a to 1 at b. The h values weigh the two
    // values and two tangents. With flat tangents, keys (0, 0) and (2, 10) at time 0.5 give s =
    // 0.25, h01 = 0.15625 and a result of 1.5625.
    const float s = (time - a.Time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
    return h00 * a.Value + h10 * dt * a.OutTangent + h01 * b.Value + h11 * dt * b.InTangent;
}
} // namespace

float AnimationCurve::Evaluate(float time) const
{
    if (m_Keys.empty())
        return 0.0f;
    if (time <= m_Keys.front().Time)
        return m_Keys.front().Value;
    if (time >= m_Keys.back().Time)
        return m_Keys.back().Value;
    // Finds the first key later than time. The two clamps above ensure that a key exists on either
    // side, so next - 1 and next are both valid. On an inner key's exact time, that key is the
    // left one and its value comes out. The search needs keys sorted by time, which the
    // constructor does not check.
    auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.Time; });
    return Hermite(*(next - 1), *next, time);
}

// ---- authoring ------------------------------------------------------------------------------------

namespace
{
struct AuthoredKey
{
    Keyframe Key;
    bool HasTangents = false;
};

float Number(const nlohmann::json& v, LoadContext& ctx, const DataPath& path)
{
    // The code after a ctx.Fail call, here and below, relies on the call not returning.
    if (!v.is_number())
        ctx.Fail(path, fmt::format("expected a number, found {}", JsonTypeName(v)));
    return v.get<float>();
}

AuthoredKey LoadKeyList(const nlohmann::json& v, LoadContext& ctx, const DataPath& path)
{
    if (v.size() != 2 && v.size() != 4)
        ctx.Fail(path,
                 fmt::format("a key is [time, value] or [time, value, inTangent, outTangent], found a list "
                             "of {}",
                             v.size()));
    AuthoredKey k;
    k.Key.Time = Number(v[0], ctx, DataPath(path, size_t{0}));
    k.Key.Value = Number(v[1], ctx, DataPath(path, size_t{1}));
    k.HasTangents = v.size() == 4;
    if (k.HasTangents)
    {
        k.Key.InTangent = Number(v[2], ctx, DataPath(path, size_t{2}));
        k.Key.OutTangent = Number(v[3], ctx, DataPath(path, size_t{3}));
    }
    return k;
}

AuthoredKey LoadKeyObject(const nlohmann::json& v, LoadContext& ctx, const DataPath& path)
{
    // Unknown names are rejected first, so a misspelt "inTangent" is reported instead of being
    // silently treated as absent.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "time" && it.key() != "value" && it.key() != "inTangent" && it.key() != "outTangent")
            ctx.Fail(DataPath(path, it.key()),
                     fmt::format("unknown key '{}' of a curve key (time, value, inTangent, outTangent)",
                                 it.key()));
    if (!v.contains("time") || !v.contains("value"))
        ctx.Fail(path, "a curve key needs \"time\" and \"value\"");
    // A single tangent is refused because HasTangents covers the pair: a key either brings both or
    // has both computed.
    if (v.contains("inTangent") != v.contains("outTangent"))
        ctx.Fail(path, "give both \"inTangent\" and \"outTangent\", or neither");
    AuthoredKey k;
    k.Key.Time = Number(v["time"], ctx, DataPath(path, "time"));
    k.Key.Value = Number(v["value"], ctx, DataPath(path, "value"));
    k.HasTangents = v.contains("inTangent");
    if (k.HasTangents)
    {
        k.Key.InTangent = Number(v["inTangent"], ctx, DataPath(path, "inTangent"));
        k.Key.OutTangent = Number(v["outTangent"], ctx, DataPath(path, "outTangent"));
    }
    return k;
}

float Slope(const Keyframe& a, const Keyframe& b)
{
    // The two times must differ; the loader has checked that they rise before this is called.
    return (b.Value - a.Value) / (b.Time - a.Time);
}

// Keys authored without tangents take the straight-line slopes to their neighbours.
void FillLinearTangents(std::vector<AuthoredKey>& keys)
{
    const size_t n = keys.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (keys[i].HasTangents)
            continue;
        // Keys (0, 0), (1, 2), (3, 3) have slopes 2 and 0.5, so the middle key gets 2 in and 0.5
        // out. An end key uses its one slope for both sides, and a lone key gets 0.
        float in = i > 0 ? Slope(keys[i - 1].Key, keys[i].Key) : 0.0f;
        float out = i + 1 < n ? Slope(keys[i].Key, keys[i + 1].Key) : 0.0f;
        keys[i].Key.InTangent = i > 0 ? in : out;
        keys[i].Key.OutTangent = i + 1 < n ? out : in;
    }
}
} // namespace

void FieldCodec<AnimationCurve, void>::Load(const nlohmann::json& v, AnimationCurve& out, LoadContext& ctx,
                                            const DataPath& path)
{
    if (!v.is_array())
        ctx.Fail(path, fmt::format("expected a list of curve keys, found {}", JsonTypeName(v)));
    std::vector<AuthoredKey> keys;
    for (size_t i = 0; i < v.size(); ++i)
    {
        const DataPath keyPath(path, i);
        if (v[i].is_array())
            keys.push_back(LoadKeyList(v[i], ctx, keyPath));
        else if (v[i].is_object())
            keys.push_back(LoadKeyObject(v[i], ctx, keyPath));
        else
            ctx.Fail(keyPath,
                     fmt::format("expected a curve key (a list or an object), found {}", JsonTypeName(v[i])));
        // Equal times are refused too. Both Slope and the search in Evaluate depend on this order.
        if (i > 0 && !(keys[i].Key.Time > keys[i - 1].Key.Time))
            ctx.Fail(DataPath(keyPath, "time"), fmt::format("key times must rise: {} does not come after {}",
                                                            keys[i].Key.Time, keys[i - 1].Key.Time));
    }
    FillLinearTangents(keys);
    std::vector<Keyframe> frames;
    for (const AuthoredKey& k : keys)
        frames.push_back(k.Key);
    out = AnimationCurve(std::move(frames));
}
