/*
 * Environment values pass through one test for an absolute path, so an unset, empty or relative
 * one gives way to the next source; an empty result tells the caller that no source was left.
 */
#include "userfolders.h"

// Std
#include <cstdlib>

// POSIX
#include <pwd.h>
#include <unistd.h>

namespace fileio {

namespace {

bool isAbsolute(const char *path)
{
    return path && *path == '/';
}

// The path without a trailing "/" but for the root itself.
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}

} // namespace

std::string homeFolder()
{
    const char *home = std::getenv("HOME");
    if (!isAbsolute(home)) {
        const passwd *user = ::getpwuid(::geteuid());
        home = user ? user->pw_dir : nullptr;
    }
    return isAbsolute(home) ? withoutTrailingSlash(home) : std::string();
}

std::string xdgFolder(const char *variable, std::string_view belowHome)
{
    const char *value = std::getenv(variable);
    if (isAbsolute(value))
        return withoutTrailingSlash(value);
    const std::string home = homeFolder();
    if (home.empty())
        return {};
    // The root folder keeps its slash, so "/" gives "/.config", while "/home/u" needs one added to
    // give "/home/u/.config".
    return (home == "/" ? home : home + '/') + std::string(belowHome);
}

} // namespace fileio
