#pragma once
// The pose of a scene object and its place in the hierarchy.

#include "platform/core/Math.h"

#include <string_view>
#include <vector>

class SceneObject;

class SceneNode
{
public:
    explicit SceneNode(SceneObject& owner) : m_Object(owner) {}
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    SceneObject& Object() const { return m_Object; }
    SceneNode* Parent() const { return m_Parent; }
    const std::vector<SceneNode*>& Children() const { return m_Children; }
    // The first direct child whose object has this name, or null.
    SceneNode* FindChild(std::string_view name) const;

    // Re-parents this node (null = a root). With keepWorldPose the world pose is kept and the local pose
    // recomputed; without it the local pose is kept and the node moves with its new parent.
    void SetParent(SceneNode* parent, bool keepWorldPose = true);
    bool IsChildOf(const SceneNode& ancestor) const;

    const glm::vec3& LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const glm::vec3& p) { m_LocalPosition = p; }
    const glm::quat& LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const glm::quat& r) { m_LocalRotation = glm::normalize(r); }
    const glm::vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalScale(const glm::vec3& s) { m_LocalScale = s; }
    glm::vec3 LocalEulerAngles() const { return Math::ToEuler(m_LocalRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { m_LocalRotation = Math::FromEuler(degrees); }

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

private:
    void Detach();

    SceneObject& m_Object;
    SceneNode* m_Parent = nullptr;
    std::vector<SceneNode*> m_Children;
    glm::vec3 m_LocalPosition{0.0f};
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
};
