// What the tests of the copies share: a temporary game folder that is the
// current directory, a temporary state folder, the local time three hours
// ahead of UTC, and the slot file konung3.sa3 and its copies found there.
#pragma once

// lib
#include "backupcopies.h"
#include "backupfolders.h"
#include "currentfolder.h"
#include "environment.h"
#include "fileaccess.h"
#include "savefixture.h"
#include "unprivileged.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>

namespace copytest {

using namespace fileio;
using namespace savegame;
using testsupport::readFile;
using testsupport::saveBytes;
using testsupport::writeFile;

// 2026-12-14 06:30:12 UTC, 09:30:12 in the tests' time zone.
inline constexpr std::time_t CopyTime = 1797229812;
// 2026-12-31 22:00:00 UTC, already the next year there.
inline constexpr std::time_t NewYearTime = 1798754400;
inline const QString FirstName = QStringLiteral("konung3.sa3.2026-12-14_09-30-12");

inline const QString Slot = QStringLiteral("konung3.sa3");

// The name a copy made now gets: the slot file's name, a dot and the time.
inline bool isCopyNamedNow(const QString &name, const QString &slot)
{
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d$"));
    return name.startsWith(slot + QLatin1Char('.')) && time.match(name.mid(slot.size() + 1)).hasMatch();
}

// The path of a copy handed back, empty where there is none.
inline QString pathOf(const std::optional<savegame::BackupCopy> &copy)
{
    return copy ? QString::fromStdString(copy->path()) : QString();
}

inline bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

inline fileio::FileDescriptor openSlot(const QString &name = Slot, int flags = O_RDONLY)
{
    return fileio::openRegularFile(name.toStdString(), flags);
}

// The folders of a test, made by the test class's init() and removed by
// its cleanup(); the time zone holds while the test object lives.
class CopyFolders : public QObject
{
public:
    CopyFolders()
    {
        m_zone.set("TZ", "<+03>-3");
        ::tzset();
    }
    ~CopyFolders() override
    {
        m_zone.restore();
        ::tzset();
    }
    CopyFolders(const CopyFolders &) = delete;
    CopyFolders &operator=(const CopyFolders &) = delete;

protected:
    void makeFolders()
    {
        m_game = std::make_unique<QTemporaryDir>();
        QVERIFY2(m_game->isValid(), qPrintable(m_game->errorString()));
        m_state = std::make_unique<QTemporaryDir>();
        QVERIFY2(m_state->isValid(), qPrintable(m_state->errorString()));
        m_environment = std::make_unique<testsupport::EnvironmentScope>();
        m_environment->set("XDG_STATE_HOME", QFile::encodeName(stateHome()));
        m_inGame = std::make_unique<testsupport::CurrentFolderScope>(m_game->path());
        QVERIFY(m_inGame->entered());
    }
    void removeFolders()
    {
        m_modes.clear();
        m_inGame.reset();
        m_environment.reset();
        m_game.reset();
        m_state.reset();
    }

    QString path(const QString &name) const { return m_game->filePath(name); }
    QString folderPath() const { return path(testsupport::BackupFolderName); }
    QStringList copies() const { return testsupport::backupFolderEntries(folderPath()); }
    // The copies in the game folder's folder that are not among `seeded`.
    QStringList copiesBesides(const QStringList &seeded) const
    {
        QStringList made = copies();
        made.removeIf([&seeded](const QString &name) { return seeded.contains(name); });
        return made;
    }
    // The copy's path as the code names it: absolute, in the game folder.
    QString shownPath(const QString &name) const { return shownGameCopies() + QLatin1Char('/') + name; }
    QString shownGameCopies() const
    {
        return QFileInfo(m_game->path()).canonicalFilePath() + QLatin1Char('/') + testsupport::BackupFolderName;
    }
    QString stateHome() const { return m_state->filePath(QStringLiteral("state")); }
    // Where the game folder's copies go when it cannot take them.
    QString stateFolder() const { return testsupport::stateBackupFolder(stateHome(), m_game->path()); }
    bool seedCopy(const QString &name, const QByteArray &bytes = "old copy") const
    {
        return QDir().mkpath(folderPath()) && testsupport::writeFile(folderPath() + QLatin1Char('/') + name, bytes);
    }

    std::vector<std::unique_ptr<testsupport::ModeRestorer>> m_modes;
    std::unique_ptr<QTemporaryDir> m_game;
    std::unique_ptr<QTemporaryDir> m_state;
    std::unique_ptr<testsupport::CurrentFolderScope> m_inGame;
    // The tests' time zone, for the whole run.
    testsupport::EnvironmentScope m_zone;
    // What each test sets: its state folder, and where a row asks, its home.
    std::unique_ptr<testsupport::EnvironmentScope> m_environment;
};

} // namespace copytest
