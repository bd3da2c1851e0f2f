/*
 * World poses are worked out on demand by walking up the parents; a node stores just its local
 * position, rotation and scale. World-space setters convert into the parent's space, store the
 * local value and then mark the change. Each node also counts the observed nodes at or below it,
 * so a mark travels down only into branches where someone listens. Re-parenting and setting an
 * observer must keep those counts right on all ancestors.
 */
#include "platform/scene/SceneNode.h"

#include "platform/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

LifeRef SceneNode::LifeReference() const
{
    return m_Object.LifeReference();
}

SceneNode* SceneNode::FindChild(std::string_view name) const
{
    for (SceneNode* child : m_Children)
        if (child->Object().Name() == name)
            return child;
    return nullptr;
}

void SceneNode::Detach()
{
    if (!m_Parent)
        return;
    // Must run while m_Parent is still set: a subtree with 3 observed nodes takes 3 off every
    // former ancestor.
    if (m_ObservedInSubtree)
        m_Parent->CountObserved(-static_cast<int>(m_ObservedInSubtree));
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
}

bool SceneNode::IsChildOf(const SceneNode& ancestor) const
{
    for (const SceneNode* n = m_Parent; n; n = n->m_Parent)
        if (n == &ancestor)
            return true;
    return false;
}

void SceneNode::SetParent(SceneNode* parent, bool keepWorldPose)
{
    // Refusing itself and its own descendants keeps the hierarchy free of cycles, which would make
    // the upward walks endless.
    if (parent == m_Parent || parent == this || (parent && parent->IsChildOf(*this)))
        return;
    // Read before Detach, since both depend on the old parent.
    glm::vec3 position = Position();
    glm::quat rotation = Rotation();
    Detach();
    m_Parent = parent;
    if (parent)
    {
        parent->m_Children.push_back(this);
        if (m_ObservedInSubtree)
            parent->CountObserved(static_cast<int>(m_ObservedInSubtree));
    }
    // Scale is not compensated, so the world size can change under a scaled parent.
    if (keepWorldPose)
        SetPositionAndRotation(position, rotation);
    MarkPoseChanged();
    m_Object.OnParentChanged();
}

void SceneNode::SetPoseObserver(PoseObserver* observer)
{
    // Swapping one observer for another leaves the counts alone.
    if ((observer != nullptr) != (m_Observer != nullptr))
        CountObserved(observer ? 1 : -1);
    m_Observer = observer;
    m_PoseChanged = false;
}

void SceneNode::CountObserved(int delta)
{
    for (SceneNode* n = this; n; n = n->m_Parent)
        n->m_ObservedInSubtree = static_cast<uint32_t>(static_cast<int>(n->m_ObservedInSubtree) + delta);
}

void SceneNode::NotifyPoseChanged()
{
    // An already marked node still passes the change on, because nodes below may have cleared
    // their marks.
    if (m_Observer && !m_PoseChanged)
    {
        m_PoseChanged = true;
        m_Observer->OnPoseChanged(*this);
    }
    for (SceneNode* child : m_Children)
        if (child->m_ObservedInSubtree)
            child->NotifyPoseChanged();
}

glm::vec3 SceneNode::Position() const
{
    return m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void SceneNode::SetPosition(const glm::vec3& p)
{
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(p) : p;
    MarkPoseChanged();
}

glm::quat SceneNode::Rotation() const
{
    return m_Parent ? m_Parent->Rotation() * m_LocalRotation : m_LocalRotation;
}

void SceneNode::SetRotation(const glm::quat& r)
{
    // With the parent turned 90 degrees about Y, a wanted 120 stores 30.
    m_LocalRotation = glm::normalize(m_Parent ? glm::inverse(m_Parent->Rotation()) * r : r);
    MarkPoseChanged();
}

void SceneNode::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r)
{
    SetPosition(p);
    SetRotation(r);
}

void SceneNode::LookAt(const glm::vec3& worldPoint, const glm::vec3& up)
{
    SetRotation(Math::LookRotation(worldPoint - Position(), up));
}

glm::mat4 SceneNode::LocalMatrix() const
{
    // Scale applies first, then rotation, then translation: unrotated, x = 1 with scale 2 and
    // offset 5 gives 7.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation);
    return glm::scale(m, m_LocalScale);
}

glm::mat4 SceneNode::LocalToWorld() const
{
    return m_Parent ? m_Parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

glm::vec3 SceneNode::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneNode::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}
