/*
 * Hands the camera injected under the key "ui" to the canvas on the same object.
 */
#include "control/UICameraCanvasInjection.h"

#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

void UICameraCanvasInjection::Describe(Fields<UICameraCanvasInjection>& f)
{
    f.Inject("m_Camera", &UICameraCanvasInjection::m_Camera, "ui");
}

void UICameraCanvasInjection::Start()
{
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas)
    {
        Log::Error(
            "UICameraCanvasInjection on '{}' needs a Canvas on the same object; add one in the scene file",
            Object().Name());
        return;
    }
    // The handle is read once, at start, so a camera injected or replaced later would not reach
    // the canvas through this code.
    canvas->worldCamera = m_Camera.Get();
}
