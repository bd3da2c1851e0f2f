// The feedback player: a shake of a node that fades out and always ends where the node rested.

#include "support/TestEngine.h"

#include "platform/animation/FeedbackPlayer.h"
#include "platform/core/PlatformTypes.h"

#include <gtest/gtest.h>

namespace
{
class FeedbackPlayerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterPlatformTypes();
        t.Load(R"({"objects": [
          {"name": "Shake", "components": [{"type": "FeedbackPlayer", "target": "Camera", "duration": 0.25,
                                            "amplitude": 0.5, "frequency": 10}]},
          {"name": "Camera", "position": [1, 2, 3]}]})");
        t.Frames(1);
    }
    FeedbackPlayer& Player() { return t.Component<FeedbackPlayer>("Shake"); }
    glm::vec3 Camera() { return t.Object("Camera").Node().LocalPosition(); }
    TestEngine t;
};

TEST_F(FeedbackPlayerTest, AShakeEndsExactlyWhereTheNodeRestedEvenWhenRestartedOrSwitchedOff)
{
    const glm::vec3 rest = Camera();
    Player().PlayFeedbacks();
    t.Frames(3);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_GT(glm::length(Camera() - rest), 1e-3f);

    Player().PlayFeedbacks(); // started over half-way: it still comes back to the first rest position
    t.Frames(20);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(Camera(), rest);
    EXPECT_EQ(Player().PlayCount(), 2);

    Player().PlayFeedbacks();
    t.Frames(2);
    t.Object("Shake").SetActive(false);
    EXPECT_EQ(Camera(), rest);
}
} // namespace
