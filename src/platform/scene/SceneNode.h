#pragma once
// The pose of a scene object and its place in the hierarchy.
//
// A node can have one pose observer (the physics world, for nodes that carry static colliders). It is
// told when the node's world pose may have changed — its own pose was set, or an ancestor's, or it was
// re-parented — once, until it clears the mark; so systems touch only what moved instead of polling.

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <string_view>
#include <vector>

class SceneNode;
class SceneObject;

class PoseObserver
{
  public:
    virtual void OnPoseChanged(SceneNode& node) = 0;

  protected:
    ~PoseObserver() = default;
};

class SceneNode
{
  public:
    explicit SceneNode(SceneObject& owner) : m_Object(owner) {}
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    SceneObject& Object() const { return m_Object; }
    // A node lives exactly as long as its object: a Handle<SceneNode> is its object's handle.
    LifeRef LifeReference() const;
    SceneNode* Parent() const { return m_Parent; }
    const std::vector<SceneNode*>& Children() const { return m_Children; }
    // The first direct child whose object has this name, or null.
    SceneNode* FindChild(std::string_view name) const;

    // Re-parents this node (null = a root). With keepWorldPose the world pose is kept and the local pose
    // recomputed; without it the local pose is kept and the node moves with its new parent.
    void SetParent(SceneNode* parent, bool keepWorldPose = true);
    bool IsChildOf(const SceneNode& ancestor) const;

    const glm::vec3& LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const glm::vec3& p)
    {
        m_LocalPosition = p;
        MarkPoseChanged();
    }
    const glm::quat& LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const glm::quat& r)
    {
        m_LocalRotation = glm::normalize(r);
        MarkPoseChanged();
    }
    const glm::vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalScale(const glm::vec3& s)
    {
        m_LocalScale = s;
        MarkPoseChanged();
    }
    glm::vec3 LocalEulerAngles() const { return Math::ToEuler(m_LocalRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees)
    {
        m_LocalRotation = Math::FromEuler(degrees);
        MarkPoseChanged();
    }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& r);
    glm::vec3 EulerAngles() const { return Math::ToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(Math::FromEuler(degrees)); }
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 Forward() const { return Rotation() * Math::FORWARD; }
    glm::vec3 Right() const { return Rotation() * Math::RIGHT; }
    glm::vec3 Up() const { return Rotation() * Math::UP; }
    // Turns the node to look along `direction` with world up.
    void SetForward(const glm::vec3& direction) { SetRotation(Math::LookRotation(direction)); }
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = Math::UP);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const
    {
        return glm::inverse(Rotation()) * world;
    }

    // The observer (null for none) is told of the next pose change; after that, not again until it
    // calls ClearPoseChanged. Whoever sets one removes it before the node goes away.
    void SetPoseObserver(PoseObserver* observer);
    bool PoseChanged() const { return m_PoseChanged; }
    void ClearPoseChanged() { m_PoseChanged = false; }

  private:
    void Detach();
    // A plain test while nothing at or below this node is observed, which is nearly always.
    void MarkPoseChanged()
    {
        if (m_ObservedInSubtree)
            NotifyPoseChanged();
    }
    void NotifyPoseChanged();
    void CountObserved(int delta); // on this node and its ancestors

    // What moving a node reads and writes comes first, in one cache line.
    glm::vec3 m_LocalPosition{0.0f};
    uint32_t m_ObservedInSubtree = 0; // observed nodes here and below
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
    bool m_PoseChanged = false;
    SceneNode* m_Parent = nullptr;
    SceneObject& m_Object;
    std::vector<SceneNode*> m_Children;
    PoseObserver* m_Observer = nullptr;
};
