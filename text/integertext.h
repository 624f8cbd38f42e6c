// The integer texts the program reads: an edit's number when saving and the
// value of a setting. Both take a decimal with an optional sign in the
// signed 32-bit range, or hexadecimal digits after a prefix, at most eight
// significant ones, read as two's complement; they differ in the prefixes
// and the blanks they allow, which their callers settle first.
#pragma once

// Std
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace text {

// The text's integer: hexadecimal when it begins with one of the prefixes,
// decimal otherwise. Nothing may surround it; none for any other text.
[[nodiscard]] std::optional<std::int32_t> parseInteger(std::string_view text,
                                                       std::initializer_list<std::string_view> hexPrefixes);

} // namespace text
