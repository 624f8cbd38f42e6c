#include "inicontent.h"

// lib
#include "asciitext.h"
#include "integertext.h"

// Std
#include <initializer_list>
#include <vector>

namespace settings {

namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::size_t MaxHexDigits = 8;
// Some editors begin a UTF-8 file with one; it is no part of the first line.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The byte order mark the content begins with, or nothing.
std::string_view byteOrderMark(std::string_view content)
{
    return content.starts_with(ByteOrderMark) ? ByteOrderMark : std::string_view();
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

// One line of the file: its text and the line ending that follows it, which
// is "\n", "\r\n", a lone "\r" at the very end of the file, or nothing.
struct Line
{
    std::string_view text;
    std::string_view ending;
};

std::vector<Line> splitLines(std::string_view content)
{
    std::vector<Line> lines;
    while (!content.empty()) {
        const auto newline = content.find('\n');
        std::string_view segment = content.substr(0, newline);
        std::size_t endingLength = newline == std::string_view::npos ? 0 : 1;
        if (segment.ends_with('\r')) {
            segment.remove_suffix(1);
            ++endingLength;
        }
        lines.push_back({segment, content.substr(segment.size(), endingLength)});
        content.remove_prefix(segment.size() + endingLength);
    }
    return lines;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    std::string_view name;    // section or key name, trimmed
    std::size_t equalsAt = 0; // for keys: position of '=' in the line's text
};

ParsedLine parseLine(std::string_view text)
{
    const std::string_view body = trimmed(text);
    if (body.empty())
        return {LineKind::Blank, {}, 0};
    if (body.front() == ';' || body.front() == '#')
        return {LineKind::Comment, {}, 0};
    if (body.size() >= 2 && body.front() == '[' && body.back() == ']')
        return {LineKind::Section, trimmed(body.substr(1, body.size() - 2)), 0};
    const auto equals = text.find('=');
    if (equals != std::string_view::npos)
        return {LineKind::Key, trimmed(text.substr(0, equals)), equals};
    return {LineKind::Other, {}, 0};
}

// Where a key lives: the line index of the section header (npos when the
// section is missing), of the key (npos when missing) and of the section's
// last non-blank line.
struct KeyPosition
{
    std::size_t section = std::string_view::npos;
    std::size_t key = std::string_view::npos;
    std::size_t lastFilled = std::string_view::npos;
};

KeyPosition locate(const std::vector<Line> &lines, std::string_view section, std::string_view key)
{
    KeyPosition at;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine line = parseLine(lines[i].text);
        if (at.section == std::string_view::npos) {
            if (line.kind == LineKind::Section && text::equalsIgnoringAsciiCase(line.name, section)) {
                at.section = i;
                at.lastFilled = i;
            }
            continue;
        }
        // Only the first section of that name counts; the next header ends it.
        if (line.kind == LineKind::Section)
            break;
        if (line.kind != LineKind::Blank)
            at.lastFilled = i;
        if (line.kind == LineKind::Key && text::equalsIgnoringAsciiCase(line.name, key)) {
            at.key = i;
            break;
        }
    }
    return at;
}

std::string_view lineEndingStyle(std::string_view content)
{
    const auto newline = content.find('\n');
    if (newline != std::string_view::npos && newline > 0 && content[newline - 1] == '\r')
        return "\r\n";
    return "\n";
}

// The ending that completes a final line: a lone "\r" becomes "\r\n", no
// ending becomes the file's style.
std::string_view completion(std::string_view ending, std::string_view style)
{
    if (ending.empty())
        return style;
    if (ending == "\r")
        return "\n";
    return {};
}

} // namespace

std::int32_t parseIniInteger(std::string_view value, std::int32_t fallback)
{
    const std::string_view text = trimmed(value);
    // Only these two: an upper-case X is no prefix here, as it is in an edit.
    const std::initializer_list<std::string_view> hexPrefixes = {"$", "0x"};
    // Here every digit counts, leading zeros too, where an edit's number
    // allows any number of them.
    for (const std::string_view prefix : hexPrefixes) {
        if (text.starts_with(prefix) && text.size() - prefix.size() > MaxHexDigits)
            return fallback;
    }
    return text::parseInteger(text, hexPrefixes).value_or(fallback);
}

std::optional<std::string> findIniValue(std::string_view content, std::string_view section, std::string_view key)
{
    content.remove_prefix(byteOrderMark(content).size());
    const std::vector<Line> lines = splitLines(content);
    const KeyPosition at = locate(lines, section, key);
    if (at.key == std::string_view::npos)
        return std::nullopt;
    const std::string_view text = lines[at.key].text;
    return std::string(text.substr(parseLine(text).equalsAt + 1));
}

std::string setIniValue(std::string_view content, std::string_view section, std::string_view key,
                        std::string_view value)
{
    std::string result;
    result.reserve(content.size() + section.size() + key.size() + value.size() + 8);
    const std::string_view mark = byteOrderMark(content);
    result.append(mark);
    content.remove_prefix(mark.size());

    const std::vector<Line> lines = splitLines(content);
    const std::string_view style = lineEndingStyle(content);
    const KeyPosition at = locate(lines, section, key);

    if (at.section == std::string_view::npos) {
        result.append(content);
        if (!lines.empty())
            result.append(completion(lines.back().ending, style));
        result.append("[").append(section).append("]").append(style);
        result.append(key).append("=").append(value).append(style);
        return result;
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        if (i == at.key) {
            // Only the value changes: the key as the file spells it and the
            // blanks around the value stay.
            const std::string_view text = line.text;
            std::size_t begin = parseLine(text).equalsAt + 1;
            while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
                ++begin;
            std::size_t end = text.size();
            while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
                --end;
            result.append(text.substr(0, begin)).append(value).append(text.substr(end)).append(line.ending);
            continue;
        }
        result.append(line.text).append(line.ending);
        if (at.key == std::string_view::npos && i == at.lastFilled) {
            result.append(completion(line.ending, style));
            result.append(key).append("=").append(value).append(style);
        }
    }
    return result;
}

namespace {

bool keptAsIs(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '/' || c == '_' || c == '~';
}

} // namespace

std::string escapeIniBytes(std::string_view bytes)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(bytes.size());
    for (const char c : bytes) {
        if (keptAsIs(c)) {
            escaped += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            escaped += '%';
            escaped += digits[byte >> 4];
            escaped += digits[byte & 0xF];
        }
    }
    return escaped;
}

std::optional<std::string> unescapeIniBytes(std::string_view value)
{
    const std::string_view text = trimmed(value);
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (keptAsIs(text[i])) {
            bytes += text[i];
            continue;
        }
        if (text[i] != '%' || i + 2 >= text.size() || text::hexDigit(text[i + 1]) < 0
            || text::hexDigit(text[i + 2]) < 0)
            return std::nullopt;
        bytes += static_cast<char>(text::hexDigit(text[i + 1]) * 16 + text::hexDigit(text[i + 2]));
        i += 2;
    }
    return bytes;
}

} // namespace settings
