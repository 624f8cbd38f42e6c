#pragma once

// Std
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace savegame {

// The error of an edit's text that is not an integer.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(std::string_view text)
        : std::runtime_error("'" + std::string(text) + "' is not a valid integer value")
    {
    }
};

// An edit's text as a signed 32-bit integer: leading spaces, then either a
// decimal with an optional sign, or hexadecimal after $, x, X, 0x or 0X with
// at most eight significant digits, read as two's complement. Nothing may
// follow. Raises ConversionError for any other text.
[[nodiscard]] std::int32_t parseFieldValue(std::string_view text);

} // namespace savegame
