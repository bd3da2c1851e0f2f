/*
 * Registers the image with the RenderRegistry while it is enabled. Only SetFillAmount limits the
 * fill; a value read from scene data or assigned to the field directly is not clamped here.
 */
#include "platform/ui/Image.h"

#include "platform/data/Fields.h"
#include "platform/render/RenderRegistry.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

template <> struct EnumNames<FillMethod>
{
    static constexpr std::array Names{"Horizontal", "Vertical", "Radial360"};
};

void Image::Describe(Fields<Image>& f)
{
    f.Field("color", &Image::color)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("sprite", &Image::sprite);
}

void Image::OnEnable()
{
    RenderRegistry::Of(GetScene()).Add(*this);
}
void Image::OnDisable()
{
    RenderRegistry::Of(GetScene()).Remove(*this);
}

void Image::SetFillAmount(float amount)
{
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

RectTransform* Image::Rect() const
{
    // Looked up on each call, so callers should expect null.
    return GetComponent<RectTransform>();
}
