// parseFieldValue on arbitrary text, against a character-by-character state
// machine with a wide accumulator: both must agree on the value, or both
// reject the text with the same message.

// lib
#include "fieldvalue.h"

// Std
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

__extension__ typedef __int128 Wide;

enum class State { Lead, Sign, Zero, Decimal, HexStart, Hex };

int hexValue(unsigned char c)
{
    static constexpr std::string_view digits = "0123456789abcdef";
    const unsigned char lower = (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
    const std::size_t at = digits.find(static_cast<char>(lower));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Grows no further once it is well past any value that could be accepted,
// so a long run of digits cannot overflow even the wide type.
Wide grow(Wide value, int base, int digit)
{
    const Wide next = value * base + digit;
    const Wide cap = Wide(1) << 40;
    return next > cap ? cap : next;
}

std::optional<std::int32_t> model(std::string_view text)
{
    State state = State::Lead;
    bool negative = false;
    Wide value = 0;
    int significant = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool decimal = c >= '0' && c <= '9';
        switch (state) {
        case State::Lead:
            if (c == ' ')
                break;
            if (c == '+' || c == '-') {
                negative = c == '-';
                state = State::Sign;
            } else if (c == '$' || c == 'x' || c == 'X') {
                state = State::HexStart;
            } else if (c == '0') {
                state = State::Zero;
            } else if (decimal) {
                value = c - '0';
                state = State::Decimal;
            } else {
                return std::nullopt;
            }
            break;
        case State::Zero:
            if (c == 'x' || c == 'X') {
                state = State::HexStart;
                break;
            }
            [[fallthrough]];
        case State::Sign:
        case State::Decimal:
            if (!decimal)
                return std::nullopt;
            value = grow(value, 10, c - '0');
            state = State::Decimal;
            break;
        case State::HexStart:
        case State::Hex: {
            const int digit = hexValue(c);
            if (digit < 0)
                return std::nullopt;
            if (value != 0 || digit != 0)
                ++significant;
            value = grow(value, 16, digit);
            state = State::Hex;
            break;
        }
        }
    }

    const Wide two31 = Wide(1) << 31;
    switch (state) {
    case State::Zero: return 0;
    case State::Decimal:
        if (negative ? value > two31 : value > two31 - 1)
            return std::nullopt;
        return static_cast<std::int32_t>(negative ? -value : value);
    case State::Hex:
        if (significant > 8)
            return std::nullopt;
        return static_cast<std::int32_t>(value >= two31 ? value - (Wide(1) << 32) : value);
    default: return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::int32_t> expected = model(text);
    try {
        const std::int32_t got = savegame::parseFieldValue(text);
        if (!expected || *expected != got)
            __builtin_trap();
    } catch (const savegame::ConversionError &error) {
        if (expected)
            __builtin_trap();
        // what() is a C string, so a NUL in the text ends the message there.
        const std::string message = "'" + std::string(text) + "' is not a valid integer value";
        if (std::strcmp(error.what(), message.c_str()) != 0)
            __builtin_trap();
    }
    return 0;
}
