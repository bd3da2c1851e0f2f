#include "control/UICameraCanvasInjection.h"

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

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
    canvas->worldCamera = m_Camera;
}
