// The mover, the joystick-to-mover input and the drag input, on a real body in the engine's frame.

#include "control/CharacterIOInput.h"
#include "control/CharacterIOMovement.h"
#include "control/CharacterInput.h"
#include "control/ControlTypes.h"
#include "control/Joystick.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Runs the mover and its two input components on physics bodies inside the engine, advancing it in
// frames of 1/60 s. The scenes are built as JSON, loaded and given one frame before a test touches
// them. The mover tests call RunTowards and the stop and lock methods directly, then read the
// velocity, the heading or the position. The input tests queue pointer events instead, which reach
// the mover through the joystick or the drag component. Component pointers belong to the loaded
// scene, so they have to be fetched again after another Load.
constexpr float FRAME = 1.0f / 60.0f;

// Builds one object with a body, a mover and a child that the mover uses as its model. The child's
// name is derived from the object's, so several movers can share a scene without their references
// clashing. The extra components are appended after the body and the mover.
nlohmann::json Mover(const std::string& name, glm::vec3 at, nlohmann::json constraints,
                     nlohmann::json extra = nlohmann::json::array())
{
    nlohmann::json components = {{{"type", "Rigidbody"}, {"constraints", constraints}},
                                 {{"type", "CharacterIOMovement"}, {"m_Model", name + " Model"}}};
    for (const auto& c : extra)
        components.push_back(c);
    return {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components", components},
            {"children", {{{"name", name + " Model"}}}}};
}

class MovementTest : public testing::Test
{
  protected:
    // The component types have to be registered before a scene names them. The derived fixture
    // inherits this function, so it runs once for each of the two suites and registration has to
    // tolerate the repeat.
    static void SetUpTestSuite()
    {
        RegisterPlatformTypes();
        RegisterControlTypes();
    }

    void Load(nlohmann::json objects)
    {
        m_Engine.LoadScene({{"objects", objects}}, "movement-test.json");
        m_Engine.Frame(FRAME);
    }
    void LoadAstronaut(nlohmann::json extra = nlohmann::json::array())
    {
        // The frozen height and rotation leave turning to the mover, so heading checks are not
        // disturbed by physics.
        Load({Mover("Astronaut", {0, 0, 0}, {"FreezePositionY", "FreezeRotation"}, extra)});
        m_Movement = Get<CharacterIOMovement>("Astronaut");
        m_Body = Get<Rigidbody>("Astronaut");
    }
    template <class T> T* Get(const std::string& name)
    {
        return m_Engine.GetScene().Find(name)->GetComponent<T>();
    }
    SceneNode& Node(const std::string& name) { return m_Engine.GetScene().Find(name)->Node(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Engine.Frame(FRAME);
    }
    static float Heading(const SceneNode& n) { return std::atan2(n.Forward().x, n.Forward().z) * 57.29578f; }

    Engine m_Engine;
    // Set by LoadAstronaut only; tests that call Load themselves fetch their own pointers.
    CharacterIOMovement* m_Movement = nullptr;
    Rigidbody* m_Body = nullptr;
};

TEST_F(MovementTest, RunTowardsWhileLockedOnlyRecordsForce)
{
    LoadAstronaut();
    m_Movement->LockMovement(false);
    m_Movement->RunTowards({1, 0, 0}, 0.4f);
    EXPECT_FLOAT_EQ(m_Movement->Force(), 0.4f);
    EXPECT_FALSE(m_Movement->IsMoving());
    EXPECT_EQ(m_Movement->MoveDirection(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(Heading(Node("Astronaut")), 0.0f);
    // Repeating the identical call after unlocking shows that the lock, not the arguments, held
    // the first one back.
    m_Movement->UnlockMovement();
    m_Movement->RunTowards({1, 0, 0}, 0.4f);
    EXPECT_TRUE(m_Movement->IsMoving());
}

TEST_F(MovementTest, DriveVectorIsTheFacingBeforeTheTurn)
{
    LoadAstronaut();
    m_Movement->RunTowards({1, 0, 0}, 1.0f);
    EXPECT_NEAR(m_Movement->MoveDirection().x, 0.0f, 1e-6f);
    EXPECT_NEAR(m_Movement->MoveDirection().z, 3.0f, 1e-6f); // m_Speed along the old facing (+z)
    EXPECT_NEAR(Heading(Node("Astronaut")), 3.0f, 1e-3f);    // 180 degrees/s for 1/60 s
}

TEST_F(MovementTest, TurnsThreeDegreesAFrameAndReversesInOneSecond)
{
    LoadAstronaut();
    for (int frame = 1; frame <= 60; ++frame)
    {
        // A call turns the body by one frame's share, so a full turn needs a call per frame: 30
        // calls make 90 degrees and 60 make 180.
        m_Movement->RunTowards({0, 0, -1});
        if (frame == 30)
        {
            // The target lies exactly behind, where a left and a right turn are equally short, so
            // the side is left open.
            EXPECT_NEAR(std::abs(Heading(Node("Astronaut"))), 90.0f, 1e-2f);
        }
        m_Engine.Frame(FRAME);
    }
    EXPECT_NEAR(Node("Astronaut").Forward().z, -1.0f, 1e-5f);
}

TEST_F(MovementTest, DrivenBodyTravelsAtTheClampedVelocityPlusTheQueuedDriveVector)
{
    // Each step: velocity m_Speed x Force along the facing, clamped to m_Speed, plus the queued drive
    // vector (m_Speed long) that the simulation adds after the handler. The vertical velocity is kept.
    struct Case
    {
        float Force;
        float Vertical;
        float GroundSpeed;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 4.5f},  // (1 + Force) x m_Speed
        {1.0f, -2.0f, 6.0f}, // a falling body keeps falling while driven
        {2.0f, 0.0f, 6.0f},  // a force above 1 is clamped before the queued change is added
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Force);
        // A fresh scene for each case, with the height left free so that vertical velocity can
        // act. The pointers are fetched inside the loop because the reload makes the old ones
        // stale.
        Load({Mover("Body", {0, 10, 0}, {"FreezeRotation"})});
        auto* movement = Get<CharacterIOMovement>("Body");
        auto* body = Get<Rigidbody>("Body");
        int moving = 0;
        // The handler captures locals of this iteration by reference, so it must not run after the
        // iteration ends.
        movement->OnMoving.Subscribe(
            [&]
            {
                ++moving;
                // Inside the step the queued change is not part of the velocity yet.
                EXPECT_NEAR(body->Velocity().z, std::min(c.Force, 1.0f) * 3.0f, 1e-4f);
                EXPECT_EQ(body->PendingVelocityChange(), glm::vec3(0, 0, 3));
            });
        body->SetVelocity({0, c.Vertical, 0});
        movement->RunTowards({0, 0, 1}, c.Force); // already facing +z: no turn
        // A single RunTowards keeps driving through all 60 frames. They last one second, which
        // holds 50 physics steps of 0.02 s.
        Frames(60);
        // After one second the distance equals the speed. The tolerance of 1.5 percent is smaller
        // than one step's share of 2 percent, so a lost step would fail.
        EXPECT_NEAR(Node("Body").Position().z, c.GroundSpeed, 0.015f * c.GroundSpeed);
        EXPECT_EQ(moving, 50); // one per physics step
        EXPECT_NEAR(body->Velocity().z, c.GroundSpeed, 1e-4f);
        EXPECT_FLOAT_EQ(body->Velocity().y, c.Vertical);
    }
}

TEST_F(MovementTest, TimedStopFadesLinearlyToExactlyZero)
{
    LoadAstronaut();
    m_Body->SetVelocity({4, 0, 0});
    m_Movement->RunTowards({0, 0, 1}); // moving
    m_Movement->Stop();
    EXPECT_EQ(m_Movement->MoveDirection(), glm::vec3(0.0f));
    // The first pass of the fade happens inside Stop, so 23 frames bring the count to 24. That is
    // half of the 0.8 s fade, and 4 has dropped to 2.
    Frames(23); // 24 passes of the fade, 0.4 s
    EXPECT_NEAR(m_Body->Velocity().x, 2.0f, 1e-3f);
    EXPECT_TRUE(m_Movement->IsMoving());
    Frames(26); // 0.8 s, and the frame in which the routine sees it is over
    EXPECT_EQ(m_Body->Velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(m_Movement->IsMoving());
    EXPECT_FALSE(m_Movement->StopMovementRoutine());
}

TEST_F(MovementTest, StopOfZeroLengthIsImmediate)
{
    LoadAstronaut();
    // With no time to fade over, Stop clears the whole velocity, vertical part included, and
    // leaves no routine running.
    m_Movement->ChangeTimeToStop(0.0f);
    m_Body->SetVelocity({4, 1, 0});
    m_Movement->RunTowards({0, 0, 1});
    m_Movement->Stop();
    EXPECT_EQ(m_Body->Velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(m_Movement->IsMoving());
    EXPECT_FALSE(m_Movement->StopMovementRoutine());
}

TEST_F(MovementTest, ForceStopKeepsTheVerticalVelocityAndTheTimedStopDoesNot)
{
    Load({Mover("Faller", {0, 10, 0}, {"FreezeRotation"})});
    auto* movement = Get<CharacterIOMovement>("Faller");
    auto* body = Get<Rigidbody>("Faller");
    body->SetVelocity({3, -2, 1});
    movement->RunTowards({0, 0, 1});
    movement->ForceStop();
    EXPECT_EQ(body->Velocity(), glm::vec3(0, -2, 0));
    EXPECT_FALSE(movement->IsMoving());
    // Only the vertical -2 is left at this point. The timed stop fades that as well, and 60 frames
    // outlast its 0.8 s.
    movement->Stop();
    Frames(60);
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
}

TEST_F(MovementTest, LockWithoutAutoStopKeepsDrivingUntilStopped)
{
    LoadAstronaut();
    m_Movement->RunTowards({0, 0, 1});
    // Passing false blocks new commands but leaves the current drive running; passing true further
    // down also stops the body at once.
    m_Movement->LockMovement(false);
    Frames(30);
    EXPECT_GT(Node("Astronaut").Position().z, 2.0f);
    m_Movement->LockMovement(true);
    EXPECT_EQ(m_Body->Velocity(), glm::vec3(0.0f));
    float z = Node("Astronaut").Position().z;
    Frames(10);
    EXPECT_FLOAT_EQ(Node("Astronaut").Position().z, z);
}

// --- CharacterInput: the joystick drives the astronaut, or the boarded vehicle.

class CharacterInputTest : public MovementTest
{
  protected:
    void SetUp() override
    {
        nlohmann::json canvas = {
            {"name", "Canvas"},
            {"components", {{{"type", "Canvas"}}}},
            {"children",
             {{{"name", "Joystick"},
               {"components",
                {{{"type", "RectTransform"}, {"sizeDelta", {200, 200}}},
                 {{"type", "Image"}},
                 {{"type", "Joystick"},
                  {"joystickBase", "Joystick"},
                  {"joystickButton", "Knob"},
                  {"startActive", true}}}},
               {"children", {{{"name", "Knob"}, {"components", {{{"type", "Image"}}}}}}}}}}};
        // Fixes the canvas centre at the screen point (540, 960), which the pointer positions in
        // these tests rely on.
        m_Engine.SetScreenSize({1080, 1920});
        Load({canvas,
              Mover("Astronaut", {0, 0, 0}, {"FreezePositionY", "FreezeRotation"},
                    {{{"type", "CharacterInput"}, {"m_Joystick", "Joystick"}}}),
              Mover("Shuttle", {5, 0, 0}, {"FreezeAll"})});
        m_Input = Get<CharacterInput>("Astronaut");
        m_Astronaut = Get<CharacterIOMovement>("Astronaut");
        m_Shuttle = Get<CharacterIOMovement>("Shuttle");
    }

    // Press at the centre, wait for the joystick, then push the knob to the right.
    void PushRight()
    {
        m_Engine.GetInput().QueuePress({540, 960});
        // The joystick appears after a delay, at the finger's position at that moment. Moving
        // earlier would centre the ring on the new point and give no deflection. Once it is shown,
        // 100 pixels equal the ring's radius, which is full force.
        Frames(13);
        m_Engine.GetInput().QueueMove({640, 960});
        Frames(1);
    }

    CharacterInput* m_Input = nullptr;
    CharacterIOMovement* m_Astronaut = nullptr;
    CharacterIOMovement* m_Shuttle = nullptr;
};

TEST_F(CharacterInputTest, JoystickRightSteersTheAstronautTowardsPlusX)
{
    PushRight();
    EXPECT_TRUE(m_Astronaut->IsMoving());
    EXPECT_FLOAT_EQ(m_Astronaut->Force(), 1.0f);
    // One frame turns the astronaut by about 3 degrees, so only the sign of the sideways part is
    // checked.
    EXPECT_GT(Node("Astronaut").Forward().x, 0.0f);
    EXPECT_FALSE(m_Shuttle->IsMoving());
    m_Engine.GetInput().QueueMove({540, 960}); // back into the dead zone: a timed stop
    Frames(1);
    EXPECT_EQ(m_Astronaut->MoveDirection(), glm::vec3(0.0f));
    EXPECT_TRUE(m_Astronaut->StopMovementRoutine());
}

TEST_F(CharacterInputTest, BoardingHandsTheJoystickToTheVehicleAndFreezesThePassenger)
{
    // Switched off beforehand, so that finding it on after the push shows the handover enabled the
    // vehicle.
    m_Shuttle->CanMove = false;
    m_Input->ChangeVehicle(m_Shuttle);
    EXPECT_EQ(Get<Rigidbody>("Astronaut")->Constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(Get<Rigidbody>("Shuttle")->Constraints(), CharacterInput::GROUND_MODE);
    PushRight();
    EXPECT_TRUE(m_Shuttle->CanMove);
    EXPECT_TRUE(m_Shuttle->IsMoving());
    EXPECT_FALSE(m_Astronaut->IsMoving());

    // Null means leaving the vehicle: the constraints swap back, so the astronaut can move again
    // and the shuttle is frozen.
    m_Input->ChangeVehicle(nullptr);
    EXPECT_EQ(Get<Rigidbody>("Astronaut")->Constraints(), CharacterInput::GROUND_MODE);
    EXPECT_EQ(Get<Rigidbody>("Shuttle")->Constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(m_Input->VehicleMovement(), nullptr);
    m_Input->ChangeVehicle(nullptr); // leaving twice: nothing to unfreeze, nothing breaks
    EXPECT_EQ(Get<Rigidbody>("Astronaut")->Constraints(), CharacterInput::GROUND_MODE);
}

TEST_F(CharacterInputTest, RestingInTheDeadZoneRestartsTheStopEveryFrameUntilRelease)
{
    m_Engine.GetInput().QueuePress({540, 960});
    Frames(14); // shown, the knob at the centre: a stop every frame
    auto* body = Get<Rigidbody>("Astronaut");
    body->SetVelocity({4, 0, 0});
    m_Astronaut->RunTowards({0, 0, 1});
    m_Astronaut->Stop(); // the drive ends; the velocity stays as set
    // Set again after Stop so that the loop starts from exactly 4.
    body->SetVelocity({4, 0, 0});
    float expected = 4.0f;
    for (int frame = 0; frame < 90; ++frame)
    {
        m_Engine.Frame(FRAME);
        // Restarting the stop each frame means that just the first pass of a 0.8 s fade takes
        // effect, scaling the velocity by 1 - 1/48. The decay is therefore exponential: after 90
        // frames about 0.6 of the original 4 remains, although 1.5 s have passed.
        expected *= 1.0f - FRAME / 0.8f;
        ASSERT_NEAR(body->Velocity().x, expected, 1e-4f) << "frame " << frame;
    }
    EXPECT_TRUE(m_Astronaut->IsMoving());

    m_Engine.GetInput().QueueRelease({540, 960});
    // With the finger lifted the fade is no longer restarted, so it runs its full 0.8 s, which is
    // 48 frames, and ends just after.
    Frames(48);
    EXPECT_TRUE(m_Astronaut->IsMoving());
    Frames(2);
    EXPECT_FALSE(m_Astronaut->IsMoving());
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
}

TEST_F(CharacterInputTest, ReleasingWhileDrivenFadesFromTheVelocityAtRelease)
{
    PushRight();
    Frames(30);
    auto* body = Get<Rigidbody>("Astronaut");
    m_Engine.GetInput().QueueRelease({640, 960});
    m_Engine.Frame(FRAME);
    // The drive vector is cleared in the frame of the release, so physics steps add nothing on top
    // of the fade.
    EXPECT_EQ(m_Astronaut->MoveDirection(), glm::vec3(0.0f));
    EXPECT_TRUE(m_Astronaut->StopMovementRoutine());
    // Together with the release frame this makes 48 frames, the full length of the fade; the
    // routine finishes within the next two.
    Frames(47);
    EXPECT_TRUE(m_Astronaut->IsMoving());
    Frames(2);
    EXPECT_FALSE(m_Astronaut->IsMoving());
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
}

// --- CharacterIOInput: dragging from the press point.

TEST_F(MovementTest, DragInputSteersAfterTheTapThresholdAndStopsOnRelease)
{
    LoadAstronaut({{{"type", "CharacterIOInput"}, {"m_TapThreshold", 0.1}}});
    Input& input = m_Engine.GetInput();
    input.QueuePress({100, 100});
    Frames(1);
    input.QueueMove({100, 200});
    Frames(3); // 0.05 s: still a tap
    EXPECT_FALSE(m_Movement->IsMoving());
    // Seven frames after the move are about 0.117 s, past the 0.1 s threshold, so the held pointer
    // now counts as a drag.
    Frames(4);
    EXPECT_TRUE(m_Movement->IsMoving()); // screen up is world +z: already the facing
    EXPECT_NEAR(m_Movement->MoveDirection().z, 3.0f, 1e-5f);
    input.QueueRelease({100, 200});
    Frames(1);
    EXPECT_EQ(m_Movement->MoveDirection(), glm::vec3(0.0f));
}
} // namespace
