/*
 * Rewrites text one byte at a time so that it fits on one line.
 */
#include "platform/core/Text.h"

#include <fmt/format.h>

std::string EscapeControlCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // Unsigned, so that UTF-8 bytes from 0x80 up compare as large and pass.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f)
            out.push_back(c);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += fmt::format("\\x{:02x}", byte);
    }
    return out;
}
