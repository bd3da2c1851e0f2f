#include "platform/ui/FloatText.h"

#include <fmt/format.h>

#include <cmath>

namespace FloatText
{
std::string Format(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0.0f ? "Infinity" : "-Infinity";
    if (value == 0.0f)
        return "0"; // no "-0" after a subtraction that lands on zero
    return fmt::format("{:.7G}", value);
}

std::string Plus(float value)
{
    return "+" + Format(value);
}
} // namespace FloatText
