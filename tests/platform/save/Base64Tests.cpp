#include "platform/save/Base64.h"

#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(Base64, MatchesTheRfcVectors)
{
    const struct
    {
        const char* Plain;
        const char* Encoded;
    } vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& v : vectors)
    {
        EXPECT_EQ(Base64Encode(Bytes(v.Plain)), v.Encoded);
        EXPECT_EQ(Base64Decode(v.Encoded), Bytes(v.Plain)) << v.Encoded;
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<uint8_t>(255 - i));
    const std::string text = Base64Encode(all);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(Base64Decode(text), all);
}

TEST(Base64, RejectsWhatTheEncoderNeverWrites)
{
    const char* invalid[] = {
        "Zg",                      // missing padding
        "Zg=",                     // wrong length
        "Zm9vY",                   // wrong length
        "Z===",                    // three padding characters
        "====",                    // padding only
        "Zg==Zm8=",                // padding before the end
        "Zm=v",                    // padding inside a group
        "Zm9v Yg==", "Zm9v\nYg==", // whitespace
        "Zm-v",      "Zm_v",       // the URL-safe alphabet
        "Zm9\x80",                 // a byte outside ASCII
        "Zh==",      "Zm9=",       // bits set under the padding
    };
    for (const char* text : invalid)
        EXPECT_FALSE(Base64Decode(text).has_value()) << text;
}
} // namespace
