/*
 * Two maps give each file one copy until it is forgotten: a slot path leads to the identity it
 * last stood for, and that identity to its copy.
 */
#include "savebackups.h"

// Std
#include <ctime>

namespace savegame {

void SaveBackups::copyBeforeFirstWrite(const std::string &slotPath, int slotFile)
{
    const fileio::FileIdentity file = fileio::identityOf(slotFile);
    if (!m_copies.contains(file))
        m_copies.emplace(file, makeBackupCopy(slotPath, slotFile, std::time(nullptr)));
    // Set even when no copy was needed, so a second name of a copied file finds that copy too.
    m_named.insert_or_assign(slotPath, file);
}

void SaveBackups::forget(const std::string &slotPath)
{
    const auto named = m_named.find(slotPath);
    if (named == m_named.end())
        return;
    m_copies.erase(named->second);
    m_named.erase(named);
}

std::optional<BackupCopy> SaveBackups::copyOf(const std::string &slotPath) const
{
    const auto named = m_named.find(slotPath);
    if (named == m_named.end())
        return std::nullopt;
    const auto copy = m_copies.find(named->second);
    // Happens after forget was called with another name of the same file, which drops the shared
    // copy but only that name.
    if (copy == m_copies.end())
        return std::nullopt;
    return copy->second;
}

} // namespace savegame
