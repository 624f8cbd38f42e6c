// Paths, the current folder, and folders looked at, made and emptied.
#include "fileaccess.h"

// lib
#include "ioerror.h"

// Std
#include <climits>
#include <cstdlib>
#include <memory>

// POSIX
#include <unistd.h>

namespace fileio {

// The result is never empty, so it can be opened as it is: "a" gives ".", "/a" gives "/" and
// "/a/b" gives "/a".
std::string folderOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string fileNameOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string currentFolder()
{
    // Given no buffer, getcwd allocates one as long as the path needs, hence the release through
    // free.
    const std::unique_ptr<char, decltype(&std::free)> current{::getcwd(nullptr, 0), &std::free};
    return current ? std::string(current.get()) : std::string();
}

bool enterFolder(const std::string &path) noexcept
{
    return ::chdir(path.c_str()) == 0;
}

bool takesNewFiles(const std::string &path) noexcept
{
    // By the effective user, the one who would create the file.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string canonicalPath(const std::string &path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::string executableFolder()
{
    std::string target(PATH_MAX, '\0');
    const ssize_t size = ::readlink("/proc/self/exe", target.data(), target.size());
    // readlink adds no terminator and cuts a long target silently, so a result that fills the
    // buffer counts as failed.
    if (size <= 0 || static_cast<std::size_t>(size) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(size));
    return folderOf(target);
}

FileDescriptor openOrMakeFolder(int parent, const std::string &name, mode_t mode, int flags, bool &made)
{
    flags |= O_RDONLY | O_DIRECTORY;
    FileDescriptor folder = openAt(parent, name, flags);
    made = false;
    // Only a missing name is made. EEXIST from mkdirat means another process made the folder in
    // between; it is then opened like an old one, and with `made` false its owner is left alone.
    if (!folder.isOpen() && errno == ENOENT) {
        made = ::mkdirat(parent, name.c_str(), mode) == 0;
        require(made || errno == EEXIST);
        folder = openAt(parent, name, flags);
    }
    require(folder.isOpen());
    if (made) {
        try {
            giveToFolderOwner(folder.get(), parent);
        } catch (const IoError &) {
            // Left root's, its owner could not use it: none at all instead.
            (void)removeAt(parent, name, AT_REMOVEDIR);
            throw;
        }
    }
    return folder;
}

// Walks the path one part at a time, each opened or made relative to the folder before it:
// "/a//b/./c" starts at "/" and takes "a", "b" and "c". An empty path yields the current folder.
// When a part fails, the exception leaves the folders already made in place.
FileDescriptor makeFolders(const std::string &path, mode_t mode)
{
    FileDescriptor folder = openAt(AT_FDCWD, path.starts_with('/') ? "/" : ".", O_RDONLY | O_DIRECTORY);
    require(folder.isOpen());
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string part(rest.substr(0, slash));
        // Without a further slash the rest becomes empty, which ends the loop after this part.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        bool made = false;
        folder = openOrMakeFolder(folder.get(), part, mode, 0, made);
    }
    return folder;
}

bool removeAt(int folder, const std::string &name, int flags) noexcept
{
    // With AT_REMOVEDIR only an empty folder goes; errno still tells the caller why a removal
    // failed.
    return ::unlinkat(folder, name.c_str(), flags) == 0;
}

} // namespace fileio
