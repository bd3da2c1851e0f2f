#pragma once
// The state-machine side of an Animator for a jointed figure made of separate nodes (no skinned mesh):
// it reads the Animator on its own object in the late step and sets the local rotation of the limb
// nodes (and the body's local position) it names, relative to the pose each limb was authored in.
//
//   walking   legs and arms swing with the speed parameter, one stride per m_StrideLength units
//   flying    the fly pose, bobbing gently, while the flying bool is set
//   gun layer the gun arm held ready, weighted by the layer's weight
//   mining    the gun arm aimed while the mining bool is set; each recoil trigger kicks it back once
//   dead      the dead pose from the dead trigger until the revive trigger
//
// States blend linearly over m_BlendTime seconds, so no pose ever snaps. The rig consumes the three
// triggers; the Animator's playback speed scales its time.

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <string>

template <class T> class Fields;
class Animator;

class PoseRig : public Component
{
  public:
    // Euler angles in degrees for each limb, on top of its authored rotation, and the body's offset.
    struct Pose
    {
        glm::vec3 m_Body{0.0f};
        glm::vec3 m_BodyOffset{0.0f};
        glm::vec3 m_Torso{0.0f};
        glm::vec3 m_LeftArm{0.0f};
        glm::vec3 m_RightArm{0.0f};
        glm::vec3 m_LeftLeg{0.0f};
        glm::vec3 m_RightLeg{0.0f};
        static void Describe(Fields<Pose>& f);
    };

    static void Describe(Fields<PoseRig>& f);

    void Awake() override;
    void LateUpdate() override;

    // How far each state is blended in, 0 to 1.
    float FlyWeight() const { return m_FlyWeight; }
    float MiningWeight() const { return m_MiningWeight; }
    float DeadWeight() const { return m_DeadWeight; }
    bool IsDead() const { return m_Dead; }

  private:
    enum Limb
    {
        BODY,
        TORSO,
        LEFT_ARM,
        RIGHT_ARM,
        LEFT_LEG,
        RIGHT_LEG,
        LIMB_COUNT
    };
    struct Rest
    {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void ReadTriggers();
    void Advance(float dt);
    Pose Compose() const;
    void Apply(const Pose& pose);
    void Flicker();

    // Limbs; the right arm carries the gun.
    SceneNode* m_Body = nullptr;
    SceneNode* m_Torso = nullptr;
    SceneNode* m_LeftArm = nullptr;
    SceneNode* m_RightArm = nullptr;
    SceneNode* m_LeftLeg = nullptr;
    SceneNode* m_RightLeg = nullptr;
    SceneNode* m_Flame = nullptr; // flickers while its object is active

    std::string m_SpeedParameter = "Speed";
    std::string m_FlyingParameter = "Is Flying";
    std::string m_MiningParameter = "Is Mining";
    std::string m_DeadTrigger = "Dead";
    std::string m_ReviveTrigger = "Revive";
    std::string m_RecoilTrigger = "Recoil";
    int m_GunLayer = 1;

    float m_BlendTime = 0.2f;       // seconds from one state to the next
    float m_StrideLength = 1.2f;    // units travelled per full walk cycle (two steps)
    float m_FullStrideSpeed = 3.0f; // speed at which the swing reaches its full size
    float m_LegSwing = 30.0f;       // degrees each way at full stride
    float m_ArmSwing = 24.0f;
    float m_WalkBob = 0.04f; // units the body rises at mid-step
    float m_FlyBobHeight = 0.06f;
    float m_FlyBobPeriod = 2.2f;
    float m_RecoilAngle = 18.0f; // degrees the gun arm kicks back
    float m_RecoilTime = 0.16f;

    Pose m_IdlePose;
    Pose m_FlyPose;
    Pose m_DeadPose;
    glm::vec3 m_GunReady{0.0f}; // gun arm, weighted by the gun layer
    glm::vec3 m_GunAim{0.0f};   // gun arm while mining

    Animator* m_Animator = nullptr;
    std::array<int, 6> m_Ids{};
    std::array<Rest, LIMB_COUNT> m_Rest{};
    glm::vec3 m_FlameRestScale{1.0f};
    bool m_Dead = false;
    float m_Time = 0.0f;
    float m_StridePhase = 0.0f; // radians
    float m_Swing = 0.0f;       // 0..1, follows the speed
    float m_FlyWeight = 0.0f;
    float m_MiningWeight = 0.0f;
    float m_GunWeight = 0.0f;
    float m_DeadWeight = 0.0f;
    float m_RecoilLeft = 0.0f; // seconds of the running kick
};
