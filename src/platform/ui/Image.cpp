#include "platform/ui/Image.h"

#include "platform/Canvas.h"
#include "platform/Fields.h"

#include <algorithm>

void Image::Describe(Fields<Image>& f)
{
    f.Field("color", &Image::color).Field("fillAmount", &Image::fillAmount).Field("sprite", &Image::sprite);
}

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

RectTransform* Image::Rect() const { return GetComponent<RectTransform>(); }
