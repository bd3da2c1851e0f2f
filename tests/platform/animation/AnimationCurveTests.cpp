/*
 * Checks how animation curves are evaluated between and beyond their keys, and how they are read
 * from JSON. Curves come either from the factories and the key-list constructor or from Load,
 * which runs the field codec on a piece of text. LoadError builds on Load and turns a refusal into
 * its message, so bad input can be checked as a table of texts. The tests share no state.
 */
#include "platform/animation/AnimationCurve.h"

#include "platform/data/Fields.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The file name and the path given here are made up, and the codec puts them in front of its
// messages; the expected texts of the bad-key cases repeat them.
AnimationCurve Load(const char* json)
{
    AnimationCurve curve;
    LoadContext ctx;
    ctx.File = "curve.json";
    FieldCodec<AnimationCurve>::Load(nlohmann::json::parse(json), curve, ctx, "/m_Curve");
    return curve;
}

std::string LoadError(const char* json)
{
    try
    {
        Load(json);
    }
    catch (const SceneLoadError& e)
    {
        return e.what();
    }
    // An accepted curve gives an empty string, in which no expected message is found, so a bad key
    // that loads fails its case.
    return "";
}
} // namespace

TEST(AnimationCurveTest, ClampsOutsideItsKeysAndAnswersZeroWithout)
{
    const AnimationCurve curve = AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 4.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-5.0f), 2.0f);
    // A quarter of the way from 2 to 4: 2 + 0.25 * 2 = 2.5.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 2.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(7.0f), 4.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({{0.3f, 9.0f, 1.0f, 1.0f}}).Evaluate(0.0f), 9.0f);
}

TEST(AnimationCurveTest, EvaluatesCubicHermiteWithTheKeysTangents)
{
    // Flat ends: smoothstep, 3s^2 - 2s^3.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 1.0f);
    // Time 0.5 in a segment of length 2 is s = 0.25, so 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.15625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 0.5f);
    // Tangents are slopes in value per unit of time: over a segment of length 2, h10 and h11 scale by 2.
    const AnimationCurve overshoot({{0.0f, 0.0f, 0.0f, 3.0f}, {2.0f, 1.0f, 0.0f, 0.0f}});
    const float s = 0.5f, h10 = s * s * s - 2 * s * s + s, h01 = -2 * s * s * s + 3 * s * s;
    // At s = 0.5, h10 is 0.125 and h01 is 0.5, giving 0.75 + 0.5 = 1.25, above both keys.
    EXPECT_FLOAT_EQ(overshoot.Evaluate(1.0f), h10 * 2.0f * 3.0f + h01 * 1.0f);
    // An infinite tangent holds the left key's value until the next key.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, 0.0f, 0.0f}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, FindsTheSegmentAmongManyKeys)
{
    const AnimationCurve curve = Load("[[0, 0], [1, 10], [2, 10], [3, 0]]");
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5.0f);
    // The key at 1 must arrive with slope 10 and leave with slope 0; one slope shared by both
    // sides would bulge above 10 here.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 10.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.75f), 2.5f);
}

TEST(AnimationCurveTest, IsAuthoredAsListsOrObjects)
{
    const AnimationCurve curve = Load(
        R"([{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, [1, 1, 0, 0], {"time": 2, "value": 3}])");
    ASSERT_EQ(curve.Length(), 3u);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);      // smoothstep between flat keys
    // The slope from the key before is (3 - 1) / (2 - 1) = 2.
    EXPECT_FLOAT_EQ(curve.Keys()[2].InTangent, 2.0f); // no tangents given: the slope from its neighbour
}

TEST(AnimationCurveTest, BadKeysNameTheFileAndPath)
{
    const std::pair<const char*, const char*> cases[] = {
        {"{\"time\": 0}", "curve.json: /m_Curve: expected a list of curve keys"},
        {"[[0, 1], [0, 2]]", "curve.json: /m_Curve/1/time: key times must rise"},
        {"[[0, 1, 2]]", "curve.json: /m_Curve/0: a key is [time, value]"},
        {"[{\"time\": 0, \"value\": 1, \"inTangent\": 0}]", "curve.json: /m_Curve/0: give both"},
        {"[{\"time\": 0, \"value\": 1, \"weight\": 2}]", "curve.json: /m_Curve/0/weight: unknown key"},
        {"[[0, \"a\"]]", "curve.json: /m_Curve/0/1: expected a number"},
        {"[3]", "curve.json: /m_Curve/0: expected a curve key"},
    };
    for (auto [json, expected] : cases)
        EXPECT_NE(LoadError(json).find(expected), std::string::npos) << json << " gave: " << LoadError(json);
}
