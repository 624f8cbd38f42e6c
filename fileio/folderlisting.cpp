/*
 * Walks an open folder with readdir and turns each entry into a name and a kind; a folder that
 * could not be opened simply lists as empty.
 */
#include "folderlisting.h"

namespace fileio {

FolderListing::FolderListing(FileDescriptor folder) noexcept
{
    if (!folder.isOpen())
        return;
    // When fdopendir fails, the descriptor still belongs to `folder`, whose destructor closes it.
    m_dir = ::fdopendir(folder.get());
    // From here the listing closes the descriptor.
    if (m_dir)
        (void)folder.release();
}

FolderListing::~FolderListing()
{
    if (m_dir)
        ::closedir(m_dir);
}

int FolderListing::descriptor() const noexcept
{
    return m_dir ? ::dirfd(m_dir) : -1;
}

std::optional<FolderEntry> FolderListing::next() noexcept
{
    if (!m_dir)
        return std::nullopt;
    while (const dirent *entry = ::readdir(m_dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        // Some file systems give no type here, so the entry itself is looked at; a symbolic link
        // is neither S_ISDIR nor S_ISREG then and ends as Other.
        if (type == DT_UNKNOWN) {
            const std::optional<struct stat> info = statusAt(::dirfd(m_dir), entry->d_name, false);
            if (!info)
                continue;
            type = S_ISDIR(info->st_mode) ? DT_DIR : S_ISREG(info->st_mode) ? DT_REG : DT_UNKNOWN;
        }
        return FolderEntry{name,
                           type == DT_DIR       ? FolderEntry::Kind::Folder
                               : type == DT_REG ? FolderEntry::Kind::File
                                                : FolderEntry::Kind::Other};
    }
    return std::nullopt;
}

} // namespace fileio
