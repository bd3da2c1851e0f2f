#pragma once
// The one text form of the game's float amounts (wallet counters, "+N" labels, cost labels, loss lines):
// general format with up to 7 significant digits, whole values without a decimal point (12, 12.5, 0.1,
// 1.234568E+07). Amounts are floats everywhere, so every label goes through here to agree.

#include <string>

namespace FloatText
{
std::string Format(float value);
// "+" followed by Format(value): the floating mining label.
std::string Plus(float value);
} // namespace FloatText
