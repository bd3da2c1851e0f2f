#include "platform/scene/Camera.h"

#include "platform/core/Engine.h"
#include "platform/data/Fields.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

void Camera::Describe(Fields<Camera>& f)
{
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane);
}

void Camera::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void Camera::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}

namespace
{
// Read from the active flags rather than ActiveInHierarchy, so the installer, which runs before the scene
// comes to life, sees the same main camera as everyone after it. Nothing inside a template counts, nor
// an object whose destruction is under way.
bool ActiveInScene(const SceneObject& object)
{
    if (object.IsDestroyed())
        return false;
    for (const SceneNode* n = &object.Node(); n; n = n->Parent())
        if (!n->Object().ActiveSelf() || n->Object().IsTemplate())
            return false;
    return true;
}

Camera* SearchMain(const Scene& scene, bool onlyUnbuilt)
{
    for (const auto& o : scene.Objects())
        if ((!onlyUnbuilt || !o->IsBuilt()) && ActiveInScene(*o) && o->CompareTag(Camera::MAIN_CAMERA_TAG))
            for (const auto& c : o->Components())
                if (auto* camera = dynamic_cast<Camera*>(c.get()); camera && camera->Enabled())
                    return camera;
    return nullptr;
}
} // namespace

Camera* Camera::Main(const Scene& scene)
{
    // While a new scene installs beside the running one, its main camera is the one among its own
    // objects, none of which is listed yet.
    if (scene.IsInstalling())
        return SearchMain(scene, true);
    // Once the scene is alive the registry knows; before that nothing is listed yet.
    if (Camera* listed = RenderRegistry::Of(scene).MainCamera())
        return listed;
    return SearchMain(scene, false);
}

float Camera::Aspect() const
{
    glm::vec2 size = GetEngine().ScreenSize();
    return size.y > 0.0f ? size.x / size.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const
{
    // Our cameras look along +z; GL's look along -z, hence the flip.
    const SceneNode& node = Node();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), node.Position()) * glm::mat4_cast(node.Rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const
{
    return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    glm::vec3 v = WorldToViewportPoint(world);
    glm::vec2 size = GetEngine().ScreenSize();
    return {v.x * size.x, v.y * size.y, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const
{
    // A point at distance z in front of the camera along the ray through the viewport point.
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    glm::vec2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
    glm::vec3 local{ndc.x * tanHalf * Aspect() * viewport.z, ndc.y * tanHalf * viewport.z, viewport.z};
    return Node().Position() + Node().Rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    glm::vec2 size = GetEngine().ScreenSize();
    return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}
