/*
 * Parses JSON text by recursive descent into an nlohmann document, and takes such a document apart
 * again. ReadJsonQuickly runs one QuickReader, whose Document calls Value; Value picks a method by
 * the next character, and Object and Array call Value again for their contents, one level deeper.
 * The parsing methods share one cursor, m_At, which only moves forward. When a value cannot be
 * read, false travels up to the caller with the cursor and the output left half way, so a reader
 * is of no use after a failure. FreeJson walks the finished tree under the same depth limit.
 */
#include "platform/data/JsonReader.h"

#include "platform/data/SceneLoader.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

namespace
{
using Json = nlohmann::json;

// Borrows the text through two pointers and copies nothing up front, so the text must outlive the
// reader.
class QuickReader
{
  public:
    explicit QuickReader(std::string_view text) : m_At(text.data()), m_End(text.data() + text.size()) {}

    bool Document(Json& out)
    {
        // The library skips a byte order mark, or refuses a broken one: left to it.
        if (m_At != m_End && static_cast<unsigned char>(*m_At) == 0xEF)
            return false;
        SkipSpace();
        if (!Value(out, 0))
            return false;
        SkipSpace();
        // Text left over after the value fails the whole document: "1 2" stops at the 2.
        return m_At == m_End;
    }

  private:
    void SkipSpace()
    {
        // JSON allows just these four as white space; isspace would also let a form feed or
        // vertical tab through.
        while (m_At != m_End && (*m_At == ' ' || *m_At == '\n' || *m_At == '\r' || *m_At == '\t'))
            ++m_At;
    }

    // Moves the cursor only on a match, so it serves both for a required character and, with the
    // result ignored, for an optional one.
    bool Take(char c)
    {
        if (m_At == m_End || *m_At != c)
            return false;
        ++m_At;
        return true;
    }

    bool Literal(std::string_view word)
    {
        // The length test comes first because the view would otherwise reach past m_End. What
        // follows the word is not looked at: in "truex" the x fails later, in Items or Document.
        if (static_cast<size_t>(m_End - m_At) < word.size() || std::string_view(m_At, word.size()) != word)
            return false;
        m_At += word.size();
        return true;
    }

    // `depth` counts the lists and objects open around this value.
    bool Value(Json& out, int depth)
    {
        if (m_At == m_End)
            return false;
        switch (*m_At)
        {
        case '{':
            return Object(out, depth);
        case '[':
            return Array(out, depth);
        case '"':
        {
            std::string text;
            if (!String(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            out = true;
            return Literal("true");
        case 'f':
            out = false;
            return Literal("false");
        case 'n':
            out = nullptr;
            return Literal("null");
        default:
            // Stray characters land here too. In "[1,]" the closing bracket after the comma
            // reaches Number, which finds no digit and refuses it.
            return Number(out);
        }
    }

    // The items of a list or the members of an object, after its opening bracket: `readItem` reads one.
    template <class ReadItem> bool Items(char close, ReadItem readItem)
    {
        // The closing bracket is accepted without an item only here, before the first one; after a
        // comma the loop insists on another item.
        SkipSpace();
        if (Take(close))
            return true;
        for (;;)
        {
            if (!readItem())
                return false;
            SkipSpace();
            if (Take(close))
                return true;
            if (!Take(','))
                return false;
            SkipSpace();
        }
    }

    // Past the opening bracket, `out` made an empty list or object; null when it would nest too deep.
    template <class Container> Container* Open(Json& out, int depth, Json empty)
    {
        // The outermost container has depth 0, so at most MAX_JSON_DEPTH can be open at once. This
        // bounds the recursion through Value, and with it the stack used.
        if (depth >= MAX_JSON_DEPTH)
            return nullptr;
        // Value only looked at the bracket; it is consumed here.
        ++m_At;
        out = std::move(empty);
        // Container must match the kind of `empty`, or get_ref throws.
        return &out.get_ref<Container&>();
    }

    bool Object(Json& out, int depth)
    {
        Json::object_t* const members = Open<Json::object_t>(out, depth, Json::object());
        if (!members)
            return false;
        std::string key;
        return Items('}',
                     [&]
                     {
                         // String appends, so the key must start empty. It may be moved from, or
                         // still hold its text when try_emplace found the key already present.
                         key.clear();
                         if (!String(key))
                             return false;
                         SkipSpace();
                         if (!Take(':'))
                             return false;
                         SkipSpace();
                         // As the library does: a repeated key keeps the later value.
                         Json& slot = members->try_emplace(std::move(key)).first->second;
                         // In {"a":[1],"a":2} the second pass finds [1] in the slot and drops it
                         // before reading the 2.
                         slot = Json();
                         return Value(slot, depth + 1);
                     });
    }

    bool Array(Json& out, int depth)
    {
        Json::array_t* const items = Open<Json::array_t>(out, depth, Json::array());
        if (!items)
            return false;
        return Items(']',
                     [&]
                     {
                         if (items->empty())
                             items->reserve(
                                 4); // most lists are a position, a colour or a handful of components
                         // The reference lasts until the list grows again; Value has finished with
                         // it before the next item is added.
                         return Value(items->emplace_back(), depth + 1);
                     });
    }

    static bool Between(const char* at, unsigned low, unsigned high)
    {
        // Where char is signed, a byte such as 0xC3 would be negative and compare wrongly without
        // this cast.
        const unsigned byte = static_cast<unsigned char>(*at);
        return byte >= low && byte <= high;
    }

    // One well-formed UTF-8 sequence of two to four bytes starting at m_At, copied to `out`.
    bool MultiByte(std::string& out)
    {
        const unsigned lead = static_cast<unsigned char>(*m_At);
        int length;
        unsigned low = 0x80, high = 0xBF; // the range of the second byte; later ones are 80..BF
        // Leads C0 and C1 could only begin overlong forms, F5 and up lie beyond U+10FFFF, and 80
        // to BF are continuation bytes; they fall through to the refusal.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F
            // would encode a surrogate.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            // F0 90 begins at U+10000, the first code point needing four bytes; F4 8F ends at
            // U+10FFFF, the last there is.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;
        if (m_End - m_At < length || !Between(m_At + 1, low, high))
            return false;
        for (int i = 2; i < length; ++i)
            if (!Between(m_At + i, 0x80, 0xBF))
                return false;
        out.append(m_At, static_cast<size_t>(length));
        m_At += length;
        return true;
    }

    // Reads exactly four digits of either case, most significant first: "00e9" gives 0, 0, 14,
    // then 14 * 16 + 9 = 233.
    bool Hex4(unsigned& value)
    {
        if (m_End - m_At < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i, ++m_At)
        {
            const char c = *m_At;
            const unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                                   : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                   : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                          : 16u;
            if (digit == 16u)
                return false;
            value = value * 16 + digit;
        }
        return true;
    }

    // After "\u": one code point, a surrogate pair taken together; a lone surrogate is refused.
    bool Escaped(std::string& out)
    {
        unsigned code;
        if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            unsigned second;
            if (!Take('\\') || !Take('u') || !Hex4(second) || second < 0xDC00 || second > 0xDFFF)
                return false;
            // Each half carries ten bits. For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 is
            // 0xF600, plus 0x10000 is U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
        }
        // Encodes the code point as UTF-8, six bits to each trailing byte: 0xE9 becomes C3 A9.
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    // Appends the unescaped text to `out`, for keys and values alike, alternating between plain
    // runs and single escapes or multi-byte sequences.
    bool String(std::string& out)
    {
        if (!Take('"'))
            return false;
        for (;;)
        {
            // The plain run up to the next quote, escape, control character or non-ASCII byte, at once.
            const char* run = m_At;
            while (m_At != m_End)
            {
                const unsigned char c = static_cast<unsigned char>(*m_At);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++m_At;
            }
            out.append(run, static_cast<size_t>(m_At - run));
            if (m_At == m_End)
                return false;
            const unsigned char c = static_cast<unsigned char>(*m_At);
            if (c == '"')
            {
                ++m_At;
                return true;
            }
            if (c < 0x20)
                return false; // control characters must be escaped
            if (c >= 0x80)
            {
                if (!MultiByte(out))
                    return false;
                // The sequence is already consumed, so a new run starts after it; the code below
                // expects a backslash.
                continue;
            }
            ++m_At; // the backslash
            if (m_At == m_End)
                return false;
            const char e = *m_At++;
            switch (e)
            {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!Escaped(out))
                    return false;
                break;
            default:
                return false;
            }
        }
    }

    // At least one digit is required, which is what refuses "-", "1." and "1e".
    bool Digits()
    {
        const char* start = m_At;
        while (m_At != m_End && *m_At >= '0' && *m_At <= '9')
            ++m_At;
        return m_At != start;
    }

    // A whole number is unsigned when not negative and signed otherwise, as the library reads it; one that
    // fits neither, and any number beyond a double (the library's own error) or below its smallest
    // (rounded by the library, refused by from_chars), is left to the library.
    bool Number(Json& out)
    {
        const char* start = m_At;
        const bool negative = Take('-');
        if (Take('0'))
        {
            // A leading zero stands alone: "0" and "0.5" pass, "01" does not.
            if (m_At != m_End && *m_At >= '0' && *m_At <= '9')
                return false;
        }
        else if (!Digits())
            return false;
        bool whole = true;
        if (Take('.'))
        {
            whole = false;
            if (!Digits())
                return false;
        }
        if (m_At != m_End && (*m_At == 'e' || *m_At == 'E'))
        {
            whole = false;
            ++m_At;
            // One sign at most: in "1e+-5" the minus is left for Digits, which refuses it.
            if (!Take('+'))
                Take('-');
            if (!Digits())
                return false;
        }
        if (whole && negative)
        {
            int64_t value;
            if (std::from_chars(start, m_At, value).ec != std::errc())
                return false;
            // The type of the local variable decides the kind of number stored, so int64_t,
            // uint64_t and double must stay distinct here and below.
            out = value;
            return true;
        }
        if (whole)
        {
            uint64_t value;
            if (std::from_chars(start, m_At, value).ec != std::errc())
                return false;
            out = value;
            return true;
        }
        double value;
        // from_chars ignores the locale, so the decimal point is a dot everywhere. The check on
        // ptr makes sure that it used the whole number scanned above.
        const std::from_chars_result read = std::from_chars(start, m_At, value);
        if (read.ec != std::errc() || read.ptr != m_At)
            return false;
        out = value;
        return true;
    }

    // The next character to read. The text need not end in a null, so compare with m_End before
    // reading through it.
    const char* m_At;
    const char* m_End;
};

// Past MAX_JSON_DEPTH (only a document the library read could go there) the library's destructor frees the
// rest, without recursion.
void EmptyContainers(Json& value, int depth)
{
    if (depth >= MAX_JSON_DEPTH)
        return;
    if (value.is_array())
    {
        Json::array_t& items = value.get_ref<Json::array_t&>();
        for (Json& item : items)
            EmptyContainers(item, depth + 1);
        // Comes after the loop, so that the items destroyed here are already empty: for
        // [[1,2],[3]] both inner lists are cleared before the outer one.
        items.clear();
    }
    else if (value.is_object())
    {
        Json::object_t& members = value.get_ref<Json::object_t&>();
        for (auto& member : members)
            EmptyContainers(member.second, depth + 1);
        members.clear();
    }
}
} // namespace

bool ReadJsonQuickly(std::string_view text, nlohmann::json& out)
{
    // Strings are copied into `out`, so the text may go once this returns.
    return QuickReader(text).Document(out);
}

void FreeJson(nlohmann::json& document)
{
    EmptyContainers(document, 0);
    // Must follow the emptying: assigning null first would hand the full tree to the library's
    // destructor.
    document = nullptr;
}
