// The process's current folder changed for a scope: the game folder is the
// current folder in the program, so tests enter theirs and must leave it,
// or the next test starts in a folder that QTemporaryDir has removed.
#pragma once

// Qt
#include <QDir>
#include <QString>

namespace testsupport {

class CurrentFolderScope
{
public:
    explicit CurrentFolderScope(const QString &folder)
        : m_previous(QDir::currentPath())
        , m_entered(QDir::setCurrent(folder))
    {
    }
    ~CurrentFolderScope() { QDir::setCurrent(m_previous); }
    CurrentFolderScope(const CurrentFolderScope &) = delete;
    CurrentFolderScope &operator=(const CurrentFolderScope &) = delete;

    // Whether the folder was entered; a test checks it before relying on it.
    [[nodiscard]] bool entered() const { return m_entered; }

private:
    QString m_previous;
    bool m_entered;
};

} // namespace testsupport
