/*
 * Checks an animator's parameters, triggers, layer weights and load errors on a component read
 * from a scene, not built by hand. Make wraps the given JSON fields into a scene with a single
 * object, loads it into the fixture's engine and returns the live component. A name and its hash
 * are two keys to the same value, so tests write with one and read with the other. Triggers add a
 * second piece of state, a count that outlasts the flag.
 */
#include "../../resources/EconomyTestSupport.h"

#include "platform/animation/Animator.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace
{
class AnimatorTest : public testing::Test
{
  protected:
    Animator& Make(const nlohmann::json& fields)
    {
        // A copy is needed to add the type. With empty fields the value is null, and nlohmann's
        // operator[] turns it into an object at the first key written.
        nlohmann::json component = fields;
        component["type"] = "Animator";
        m_Engine->LoadScene(nlohmann::json{{"objects", {{{"name", "Model"}, {"components", {component}}}}}},
                            "animator.json");
        return *FindAny(m_Engine->GetScene(), "Model")->GetComponent<Animator>();
    }

    std::unique_ptr<Engine> m_Engine = MakeEngine();
};

TEST_F(AnimatorTest, HashesNamesAsCrc32)
{
    EXPECT_EQ(Animator::StringToHash(""), 0);
    // 0xCBF43926 is the standard check value of CRC-32 for these nine digits. It is larger than
    // the greatest int, so the signed hash is cast back to unsigned before comparing.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("123456789")), 0xCBF43926u);
    EXPECT_EQ(Animator::StringToHash("Speed"), Animator::StringToHash(std::string("Speed")));
    EXPECT_NE(Animator::StringToHash("Speed"), Animator::StringToHash("speed"));
}

TEST_F(AnimatorTest, ParametersAreTheSameByNameAndById)
{
    Animator& animator = Make({});
    const int angle = Animator::StringToHash("Angle");
    animator.SetFloat("Speed", 5.0f);
    animator.SetFloat(angle, -20.0f);
    animator.SetBool("Is Mining", true);
    animator.SetInteger(Animator::StringToHash("Stage"), 3);
    EXPECT_EQ(animator.GetFloat(Animator::StringToHash("Speed")), 5.0f);
    EXPECT_EQ(animator.GetFloat("Angle"), -20.0f);
    EXPECT_TRUE(animator.GetBool(Animator::StringToHash("Is Mining")));
    EXPECT_EQ(animator.GetInteger("Stage"), 3);
    EXPECT_EQ(*animator.ParameterName(Animator::StringToHash("Is Mining")), "Is Mining");
    // Unknown parameters and the wrong kind read as zero.
    EXPECT_EQ(animator.GetFloat("Nothing"), 0.0f);
    // "Speed" exists and holds 5, but as a float; reading it as a bool does not convert it to
    // true.
    EXPECT_FALSE(animator.GetBool("Speed"));
    EXPECT_FALSE(animator.HasParameter("Nothing"));
}

TEST_F(AnimatorTest, TriggersStaySetUntilConsumedAndAreCounted)
{
    Animator& animator = Make({});
    const int shake = Animator::StringToHash("Shake");
    EXPECT_FALSE(animator.IsTriggerSet(shake));
    // Set twice, by name and by id, the trigger is still one flag: the first consume gets true,
    // the second false. The count keeps both settings and stays at 2 after consuming.
    animator.SetTrigger("Shake");
    animator.SetTrigger(shake);
    EXPECT_TRUE(animator.IsTriggerSet("Shake"));
    EXPECT_TRUE(animator.ConsumeTrigger(shake));
    EXPECT_FALSE(animator.ConsumeTrigger(shake));
    EXPECT_EQ(animator.TriggerCount("Shake"), 2);
    animator.SetTrigger("Shake");
    animator.ResetTrigger("Shake");
    EXPECT_FALSE(animator.IsTriggerSet("Shake"));
}

TEST_F(AnimatorTest, DeclaredParametersLayerWeightsAndSpeedComeFromTheScene)
{
    // Two layers and two parameters are declared; the defaults are plain numbers, and a Bool's 1
    // reads as true.
    Animator& animator = Make({{"speed", 0.5},
                               {"m_LayerWeights", {1, 0.25}},
                               {"m_Parameters",
                                {{{"m_Name", "Is Flying"}, {"m_Type", "Bool"}, {"m_Default", 1}},
                                 {{"m_Name", "Speed"}, {"m_Type", "Float"}, {"m_Default", 2.5}}}}});
    EXPECT_TRUE(animator.GetBool("Is Flying"));
    EXPECT_EQ(animator.GetFloat("Speed"), 2.5f);
    EXPECT_EQ(animator.Speed(), 0.5f);
    EXPECT_EQ(animator.GetLayerWeight(1), 0.25f);
    animator.SetLayerWeight(1, 0.75f);
    animator.SetLayerWeight(0, 0.0f); // the base layer always weighs 1
    // Layer 3 was not declared. Setting it works, the skipped layer 2 reads 0, and so does an
    // index below zero.
    animator.SetLayerWeight(3, 0.5f);
    EXPECT_EQ(animator.GetLayerWeight(0), 1.0f);
    EXPECT_EQ(animator.GetLayerWeight(1), 0.75f);
    EXPECT_EQ(animator.GetLayerWeight(2), 0.0f);
    EXPECT_EQ(animator.GetLayerWeight(3), 0.5f);
    EXPECT_EQ(animator.GetLayerWeight(-1), 0.0f);
}

TEST_F(AnimatorTest, AnUnknownParameterKindIsRefusedWithItsPath)
{
    try
    {
        Make({{"m_Parameters", {{{"m_Name", "X"}, {"m_Type", "Vector"}}}}});
        // Reached only if the load was accepted; FAIL records the failure and returns without
        // throwing, so the handler below does not see it.
        FAIL();
    }
    catch (const SceneLoadError& e)
    {
        EXPECT_NE(std::string(e.what()).find("animator.json"), std::string::npos);
        // The path leads to the exact field: entry 0 of the parameter list and its type.
        EXPECT_NE(std::string(e.what()).find("m_Parameters/0/m_Type"), std::string::npos) << e.what();
    }
}
} // namespace
