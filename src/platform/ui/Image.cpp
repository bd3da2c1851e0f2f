#include "platform/ui/Image.h"

#include "platform/data/Fields.h"
#include "platform/render/RenderRegistry.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

void Image::Describe(Fields<Image>& f)
{
    f.Field("color", &Image::color).Field("fillAmount", &Image::fillAmount).Field("sprite", &Image::sprite);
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
    return GetComponent<RectTransform>();
}
