/*
 * Converts bytes to padded Base64 text and back, passing each group of three bytes or four
 * characters through one 24-bit number. Decoding is strict: a wrong length, a foreign character or
 * non-zero leftover bits give nullopt.
 */
#include "platform/save/Base64.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t INVALID = 0xff;

// Inverts the alphabet at compile time. Real values stop at 63, so INVALID can't clash with one.
constexpr std::array<uint8_t, 256> MakeDecodeTable()
{
    std::array<uint8_t, 256> table{};
    table.fill(INVALID);
    for (size_t i = 0; i < ALPHABET.size(); ++i)
        table[static_cast<uint8_t>(ALPHABET[i])] = static_cast<uint8_t>(i);
    return table;
}
constexpr std::array<uint8_t, 256> DECODE_TABLE = MakeDecodeTable();

void EncodeGroup(uint32_t group, size_t byteCount, std::string& out)
{
    // n bytes need n + 1 characters, so one byte gives two characters and "==".
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i <= byteCount ? ALPHABET[(group >> (18 - 6 * i)) & 0x3f] : '=');
}

// Stops at two, so a third '=' is left for DecodeGroup to refuse, as the table holds no value for
// it.
size_t PaddingOf(std::string_view text)
{
    size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    return padding;
}

// Decodes one group of four characters, `padding` of them '='. False for a bad character or stray bits.
bool DecodeGroup(std::string_view group, size_t padding, std::vector<uint8_t>& out)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < 4 - padding; ++i)
    {
        const uint8_t sextet = DECODE_TABLE[static_cast<uint8_t>(group[i])];
        if (sextet == INVALID)
            return false;
        bits |= static_cast<uint32_t>(sextet) << (18 - 6 * i);
    }
    const size_t byteCount = 3 - padding;
    // Bits below the last whole byte must be zero, so each byte sequence has one accepted
    // spelling: "QQ==" decodes to 0x41, but "QR==" leaves 0x1000 and is refused.
    if ((bits & ((1u << (8 * padding)) - 1)) != 0)
        return false;
    for (size_t i = 0; i < byteCount; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (16 - 8 * i)));
    return true;
}
} // namespace

std::string Base64Encode(std::span<const uint8_t> bytes)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes reserve 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const size_t count = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if (count > 1)
            group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (count > 2)
            group |= bytes[i + 2];
        EncodeGroup(group, count, out);
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text)
{
    // Empty text passes and yields an empty vector, not nullopt.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const size_t padding = PaddingOf(text);
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t start = 0; start < text.size(); start += 4)
    {
        // Padding counts only in the final group; an earlier '=' fails as a bad character.
        const bool last = start + 4 == text.size();
        if (!DecodeGroup(text.substr(start, 4), last ? padding : 0, out))
            return std::nullopt;
    }
    return out;
}
