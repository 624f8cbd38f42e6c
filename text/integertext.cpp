/*
 * Picks a base from the text's prefix, then gathers the digits in 64 bits, giving no result at the
 * first bad digit or excess value.
 */
#include "integertext.h"

// lib
#include "asciitext.h"

namespace text {

namespace {

std::optional<std::int32_t> parseHexDigits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
        // Checking after each digit keeps the 64-bit value from wrapping however long the text is,
        // and lets leading zeros through.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // FFFFFFFF becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The negative side reaches one further, so -2147483648 passes while 2147483648 does not; its
    // negation below needs 64 bits.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
}

} // namespace

std::optional<std::int32_t> parseInteger(std::string_view text, std::initializer_list<std::string_view> hexPrefixes)
{
    // The first matching prefix decides: bad or absent digits after it give no result, with no
    // decimal attempt.
    for (std::string_view prefix : hexPrefixes) {
        if (text.starts_with(prefix))
            return parseHexDigits(text.substr(prefix.size()));
    }
    return parseDecimal(text);
}

} // namespace text
