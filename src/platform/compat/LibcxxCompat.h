#pragma once
// What libc++ 13 (the browser toolchain's C++ library) lacks of the C++20 the game uses: std::bit_cast and
// floating-point std::from_chars. Included ahead of every file of the browser build; with any newer
// library it adds nothing.

#ifdef __cplusplus
#include <version> // names the library, before anything else of it is seen
#endif

#if defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std
{
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}

namespace starwreck_compat
{
// strtod needs a terminated string; the C locale of the page reads '.' as the decimal point, as
// from_chars does. Hex floats and a leading '+' are refused as from_chars refuses them.
template <class T, class Parse>
from_chars_result ParseFloat(const char* first, const char* last, T& value, Parse parse)
{
    const size_t length = static_cast<size_t>(last - first);
    if (length == 0 || *first == '+' ||
        (length > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')))
        return {first, errc::invalid_argument};
    std::string text(first, length);
    char* end = nullptr;
    errno = 0;
    const T parsed = parse(text.c_str(), &end);
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE)
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}
} // namespace starwreck_compat

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general)
{
    return starwreck_compat::ParseFloat(first, last, value,
                                        [](const char* s, char** e) { return strtod(s, e); });
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general)
{
    return starwreck_compat::ParseFloat(first, last, value,
                                        [](const char* s, char** e) { return strtof(s, e); });
}
} // namespace std

#endif
