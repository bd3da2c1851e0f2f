/*
 * Describes the canvas and rectangle fields that scene files may set, and the names by which a
 * render mode is written.
 */
#include "platform/Canvas.h"

#include "platform/Camera.h"
#include "platform/Fields.h"

template <> struct EnumNames<Canvas::RenderMode>
{
    // Keep the order of the enumerators in Canvas::RenderMode.
    static constexpr std::array Names{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
};

void RectTransform::Describe(Fields<RectTransform>& f)
{
    f.Field("sizeDelta", &RectTransform::sizeDelta).Field("pivot", &RectTransform::pivot);
}

void Canvas::Describe(Fields<Canvas>& f)
{
    f.Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance);
}
