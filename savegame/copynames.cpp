/*
 * Builds the names of copies and takes them apart again, with TimeShape giving both the pattern to
 * check and the length of the time part. A name must pass isBackupCopyName before timeTextOf or
 * timeInCopyName gets it, as these cut at fixed positions without checking. Apart from that, a
 * folder path is turned into a single file name.
 */
#include "copynames.h"

// Std
#include <charconv>
#include <cstdio>

namespace savegame {

namespace {

constexpr std::string_view TimeShape = "dddd-dd-dd_dd-dd-dd";

} // namespace

std::string backupCopyName(std::string_view slotName, const std::tm &when, int sequence)
{
    char time[64] = {};
    std::strftime(time, sizeof time, "%Y-%m-%d_%H-%M-%S", &when);
    std::string name = std::string(slotName) + '.' + time;
    if (sequence > 1) {
        char suffix[16] = {};
        std::snprintf(suffix, sizeof suffix, "-%02d", sequence);
        name += suffix;
    }
    return name;
}

bool isBackupCopyName(std::string_view name, std::string_view slotName)
{
    if (!name.starts_with(slotName) || name.size() <= slotName.size() || name[slotName.size()] != '.')
        return false;
    const std::string_view rest = name.substr(slotName.size() + 1);
    // The 3 more are a suffix such as "-02". Settling the length first keeps the indexing below
    // inside the text.
    if (rest.size() != TimeShape.size() && rest.size() != TimeShape.size() + 3)
        return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < TimeShape.size(); ++i) {
        if (TimeShape[i] == 'd' ? !isDigit(rest[i]) : rest[i] != TimeShape[i])
            return false;
    }
    if (rest.size() == TimeShape.size())
        return true;
    const std::string_view suffix = rest.substr(TimeShape.size());
    // With two digits certain, text order is number order; "-00" and "-01" are refused, as
    // sequence 1 has no suffix.
    return suffix[0] == '-' && isDigit(suffix[1]) && isDigit(suffix[2]) && suffix.substr(1) >= "02";
}

std::string_view timeTextOf(std::string_view name, std::string_view slotName)
{
    return name.substr(slotName.size() + 1, TimeShape.size());
}

std::tm timeInCopyName(std::string_view name, std::string_view slotName)
{
    const std::string_view time = timeTextOf(name, slotName);
    auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        (void)std::from_chars(time.data() + at, time.data() + at + digits, value);
        return value;
    };
    std::tm made{};
    // "2026-12-14_09-30-12" gives tm_year 126 and tm_mon 11: std::tm counts years from 1900 and
    // months from 0.
    made.tm_year = number(0, 4) - 1900;
    made.tm_mon = number(5, 2) - 1;
    made.tm_mday = number(8, 2);
    made.tm_hour = number(11, 2);
    made.tm_min = number(14, 2);
    made.tm_sec = number(17, 2);
    // The name does not tell whether summer time applied; -1 leaves that to mktime.
    made.tm_isdst = -1;
    return made;
}

std::string escapedFolderName(std::string_view absolutePath)
{
    std::string escaped;
    escaped.reserve(absolutePath.size() + 16);
    for (char c : absolutePath) {
        // Escaping "%" as well keeps paths apart: "a/b" gives "a%2Fb", but a folder really named
        // "a%2Fb" gives "a%252Fb".
        if (c == '%')
            escaped += "%25";
        else if (c == '/')
            escaped += "%2F";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace savegame
