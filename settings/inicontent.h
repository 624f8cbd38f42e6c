// INI text as bytes, without any file or toolkit: the reading rules of the
// editor's one setting and an editor that changes one key's value and keeps
// every other byte. Qt-free so the fuzzers can link it alone.
#pragma once

// Std
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The integer the settings reader takes from a value's text: surrounding
// blanks dropped, then decimal with an optional sign in the signed 32-bit
// range, or hexadecimal after "$" or "0x" with at most eight digits, leading
// zeros counted (read as two's complement). Anything else gives `fallback`.
[[nodiscard]] std::int32_t parseIniInteger(std::string_view value, std::int32_t fallback);

// The raw text after the '=' of the first `key` in the first `section`
// (both matched without regard to ASCII case); none when either is missing.
// A UTF-8 byte order mark that begins the content is no part of it, here
// and below.
[[nodiscard]] std::optional<std::string> findIniValue(std::string_view content, std::string_view section,
                                                      std::string_view key);

// `content` with the first `key` of the first `section` set to `value`.
// Creates the key after the section's last non-blank line, or the section
// at the end, in the file's own line-ending style; every other byte stays,
// the byte order mark too.
[[nodiscard]] std::string setIniValue(std::string_view content, std::string_view section, std::string_view key,
                                      std::string_view value);

// Any bytes as a value that reads back as the same bytes: every byte but an
// ASCII letter, digit or one of "-./_~" becomes %XX, so that line breaks,
// blanks, comment marks and text that is no UTF-8 survive the file.
[[nodiscard]] std::string escapeIniBytes(std::string_view bytes);

// The bytes of an escaped value, surrounding blanks dropped; none when the
// text is no such escape.
[[nodiscard]] std::optional<std::string> unescapeIniBytes(std::string_view value);

} // namespace settings
