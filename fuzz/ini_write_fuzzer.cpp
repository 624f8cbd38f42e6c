// Any prior settings file: after setIniValue the key reads back as the value
// written, and every other line is still there, unchanged and in order with
// its own line ending; the only new lines are the key's and, where the
// section was missing, its header.

// lib
#include "inicontent.h"

// Std
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Line
{
    std::string_view text;
    std::string_view ending; // "\n", "\r\n", a final lone "\r", or nothing

    bool operator==(const Line &) const = default;
};

std::vector<Line> linesOf(std::string_view content)
{
    std::vector<Line> out;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t newline = content.find('\n', start);
        std::size_t end = newline == std::string_view::npos ? content.size() : newline;
        std::size_t next = newline == std::string_view::npos ? content.size() : newline + 1;
        if (end > start && content[end - 1] == '\r')
            --end;
        out.push_back({content.substr(start, end - start), content.substr(end, next - end)});
        start = next;
    }
    return out;
}

bool isBlankText(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// New lines follow the file's first line ending; LF when it has none.
std::string_view styleOf(std::string_view content)
{
    const std::size_t newline = content.find('\n');
    return newline != std::string_view::npos && newline > 0 && content[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool isEnding(std::string_view ending)
{
    return ending == "\n" || ending == "\r\n";
}

// The last line of the old file may get its missing ending before new lines.
bool sameOrCompleted(const Line &old, const Line &now)
{
    if (old == now)
        return true;
    return old.text == now.text && isEnding(now.ending)
        && (old.ending.empty() || (old.ending == "\r" && now.ending == "\r\n"));
}

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the value, the rest is the file.
    static constexpr std::string_view Values[] = {"0", "1", "55", "-1", "2147483647", "-2147483648"};
    const std::string_view value = Values[data[0] % std::size(Values)];
    std::string_view before(reinterpret_cast<const char *>(data) + 1, size - 1);

    const std::string written = settings::setIniValue(before, "param", "cb1", value);

    // A byte order mark that begins the file stays where it is, and the
    // lines below are those after it.
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    const bool marked = before.starts_with(mark);
    check(std::string_view(written).starts_with(mark) == marked);
    if (marked)
        before.remove_prefix(mark.size());
    const std::string_view after = std::string_view(written).substr(marked ? mark.size() : 0);

    const std::optional<std::string> read = settings::findIniValue(written, "param", "cb1");
    check(read.has_value());
    // Blanks around an existing value stay where they were.
    const std::size_t from = read->find_first_not_of(" \t");
    const std::size_t to = read->find_last_not_of(" \t");
    check(from != std::string::npos && read->substr(from, to - from + 1) == value);
    check(settings::parseIniInteger(*read, 77) == settings::parseIniInteger(value, 77));

    const std::vector<Line> old = linesOf(before);
    const std::vector<Line> now = linesOf(after);
    const std::string keyLine = "cb1=" + std::string(value);
    const std::string_view style = styleOf(before);

    // Old and new agree on a common prefix; what follows is one of three edits.
    std::size_t k = 0;
    while (k < old.size() && k < now.size() && old[k] == now[k])
        ++k;

    if (now.size() == old.size()) {
        // The key's value replaced in place, or nothing to do at all.
        if (k < old.size()) {
            // Only the value between the blanks around it changes.
            const std::string_view was = old[k].text;
            const std::size_t eq = was.find('=');
            check(eq != std::string_view::npos);
            const std::size_t first = was.find_first_not_of(" \t", eq + 1);
            const std::size_t begin = first == std::string_view::npos ? was.size() : first;
            const std::size_t last = was.find_last_not_of(" \t");
            const std::size_t end = last == std::string_view::npos || last < begin ? begin : last + 1;
            check(now[k].text == std::string(was.substr(0, begin)) + std::string(value) + std::string(was.substr(end)));
            check(now[k].ending == old[k].ending);
            for (std::size_t i = k + 1; i < old.size(); ++i)
                check(old[i] == now[i]);
        }
        check(k < old.size() || after == before);
    } else if (now.size() == old.size() + 1) {
        // The key inserted at line p; the line before it may have got the
        // ending it lacked at the end of the file.
        std::size_t p = k;
        if (k < old.size() && old[k].text == now[k].text) {
            check(k + 1 == old.size() && sameOrCompleted(old[k], now[k]));
            p = k + 1;
        }
        // Right after the section's last non-blank line.
        check(p > 0 && !isBlankText(now[p - 1].text));
        check(now[p].text == keyLine && now[p].ending == style);
        for (std::size_t i = p; i < old.size(); ++i)
            check(old[i] == now[i + 1]);
    } else {
        // The section appended after the last old line.
        check(now.size() == old.size() + 2);
        check(k + 1 >= old.size());
        if (k + 1 == old.size())
            check(sameOrCompleted(old[k], now[k]));
        const std::size_t at = old.size();
        check(now[at].text == "[param]" && now[at].ending == style);
        check(now[at + 1].text == keyLine && now[at + 1].ending == style);
    }

    // Writing the same value again changes nothing.
    check(settings::setIniValue(written, "param", "cb1", value) == written);
    return 0;
}
