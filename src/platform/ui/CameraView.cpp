/*
 * Lists the view in its scene's RenderRegistry from OnEnable to OnDisable. A missing camera is
 * only logged in Awake: the view is registered all the same, with a null camera.
 */
#include "platform/ui/CameraView.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneObject.h"

void CameraView::Describe(Fields<CameraView>& f)
{
    f.Field("camera", &CameraView::camera).Field("background", &CameraView::background);
}

void CameraView::Awake()
{
    if (!camera)
        Log::Error("Component CameraView on '{}' needs a camera to show; set \"camera\" in the scene file",
                   Object().Name());
}

void CameraView::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}

void CameraView::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}
