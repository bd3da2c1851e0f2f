/*
 * Checks how floats are turned into display text: a plain form, and the same form with a leading
 * plus sign.
 */
#include "platform/ui/FloatText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FloatTextTest, WholeValuesHaveNoDecimalPointAndOthersKeepUpToSevenDigits)
{
    // Rounding is to seven significant digits: 12345678 has eight, so it becomes 1.234568 with an
    // exponent. Negative zero loses its sign.
    const std::pair<float, const char*> cases[] = {
        {12.0f, "12"},
        {12.5f, "12.5"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-3.0f, "-3"},
        {1234567.0f, "1234567"},
        {2.0f / 3.0f, "0.6666667"},
        {12345678.0f, "1.234568E+07"},
        {0.00001f, "1E-05"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(FloatText::Format(value), text) << value;
    EXPECT_EQ(FloatText::Format(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(FloatTextTest, PlusPrefixesTheSameForm)
{
    EXPECT_EQ(FloatText::Plus(2.0f), "+2");
    EXPECT_EQ(FloatText::Plus(0.5f), "+0.5");
}
