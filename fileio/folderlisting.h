#pragma once

// lib
#include "fileaccess.h"

// Std
#include <optional>
#include <string_view>

// POSIX
#include <dirent.h>

namespace fileio {

// One entry of a folder: its name, valid until the next one is asked for,
// and what it is, never looked at through a link.
struct FolderEntry
{
    enum class Kind { Folder, File, Other };
    std::string_view name;
    Kind kind = Kind::Other;
};

// The entries of an open folder, "." and ".." left out, read once from
// first to last; the folder is closed when the listing goes.
class FolderListing
{
public:
    // Lists the folder open as `folder`, which the listing takes over. Not
    // open when `folder` is none or cannot be listed.
    explicit FolderListing(FileDescriptor folder) noexcept;
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;
    ~FolderListing();

    [[nodiscard]] bool isOpen() const noexcept { return m_dir != nullptr; }
    // The listed folder, for opening and looking at what it holds.
    [[nodiscard]] int descriptor() const noexcept;

    // The next entry; none at the end. Entries that went meanwhile are left out.
    [[nodiscard]] std::optional<FolderEntry> next() noexcept;

private:
    DIR *m_dir = nullptr;
};

} // namespace fileio
