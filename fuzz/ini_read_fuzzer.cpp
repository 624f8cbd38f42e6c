// Any settings file: findIniValue and parseIniInteger must not crash and
// must agree with a plain reference reader written here from the rules.

// lib
#include "inicontent.h"

// Std
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Trims spaces and tabs only; a '\r' counts as text here and stays.
std::string strip(const std::string &s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    // The bound at b stops the scan on an all-blank string, which comes out empty.
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s)
{
    for (char &c : s) {
        // Only ASCII letters fold, so the bytes of other UTF-8 characters stay as they are,
        // whatever the locale.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return s;
}

// Lines split at '\n', each without one trailing '\r'.
std::vector<std::string> lines(const std::string &content)
{
    std::vector<std::string> out;
    std::string current;
    for (char c : content) {
        if (c == '\n') {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // A final '\n' starts no further line: "a\n" gives one line, "a\nb" gives two.
    if (!current.empty())
        out.push_back(current);
    for (std::string &l : out) {
        // Only one goes: "[param]\r\r\n" keeps a '\r' at its end and is therefore no section
        // header.
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
    }
    return out;
}

// Walks the lines once and returns the first matching key's text after '=', blanks included, so
// that referenceParse has to strip them.
std::optional<std::string> referenceFind(const std::string &content, const std::string &section, const std::string &key)
{
    // A UTF-8 byte order mark at the very start is no text of the file.
    const std::string text = content.rfind("\xEF\xBB\xBF", 0) == 0 ? content.substr(3) : content;
    bool seenSection = false;
    bool inSection = false;
    for (const std::string &raw : lines(text)) {
        const std::string body = strip(raw);
        if (body.empty() || body[0] == ';' || body[0] == '#')
            continue;
        if (body.size() > 1 && body[0] == '[' && body[body.size() - 1] == ']') {
            // Any header ends the section, even one of the same name, so keys under a second
            // "[param]" are not found.
            if (inSection)
                return std::nullopt;
            if (!seenSection && lower(strip(body.substr(1, body.size() - 2))) == lower(section)) {
                seenSection = true;
                inSection = true;
            }
            continue;
        }
        if (!inSection)
            continue;
        // The first '=' divides the line, so "cb1=a=b" gives "a=b"; a line without one is passed
        // over.
        const std::size_t eq = raw.find('=');
        if (eq != std::string::npos && lower(strip(raw.substr(0, eq))) == lower(key))
            return raw.substr(eq + 1);
    }
    return std::nullopt;
}

std::int32_t referenceParse(const std::string &value, std::int32_t fallback)
{
    const std::string text = strip(value);
    const char *first = text.data();
    const char *last = text.data() + text.size();

    int base = 10;
    if (!text.empty() && text[0] == '$') {
        first += 1;
        base = 16;
    } else if (text.size() >= 2 && text[0] == '0' && text[1] == 'x') {
        first += 2;
        base = 16;
    }

    if (base == 16) {
        // from_chars takes no sign or prefix here, so only digits remain to be
        // checked; leading zeros count towards the eight digits.
        if (first == last || last - first > 8 || *first == '+' || *first == '-')
            return fallback;
        std::uint32_t result = 0;
        const auto [end, error] = std::from_chars(first, last, result, 16);
        if (error != std::errc() || end != last)
            return fallback;
        return static_cast<std::int32_t>(result);
    }

    // from_chars takes '-' but not '+'.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return fallback;
    }
    std::int32_t result = 0;
    const auto [end, error] = std::from_chars(first, last, result, 10);
    if (first == last || error != std::errc() || end != last)
        return fallback;
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string content(reinterpret_cast<const char *>(data), size);

    // The value's own text goes through both parsers as it is, too.
    constexpr std::int32_t Fallback = 55;
    if (settings::parseIniInteger(content, Fallback) != referenceParse(content, Fallback))
        __builtin_trap();

    for (const auto &[section, key] : {std::pair<std::string, std::string>{"param", "cb1"}, {"PARAM", "Cb1"}}) {
        const std::optional<std::string> found = settings::findIniValue(content, section, key);
        const std::optional<std::string> expected = referenceFind(content, section, key);
        if (found != expected)
            __builtin_trap();
        const std::int32_t read = found ? settings::parseIniInteger(*found, Fallback) : Fallback;
        const std::int32_t model = expected ? referenceParse(*expected, Fallback) : Fallback;
        if (read != model)
            __builtin_trap();
    }
    return 0;
}
