// The copies of slot files made before a save: their names, their content,
// one per slot file and run, the newest ten kept, and failures that leave
// nothing behind. Run in a temporary game folder that is the current
// directory, with the local time three hours ahead of UTC.

// lib
#include "savebackup.h"
#include "savefixture.h"
#include "unprivileged.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>

// POSIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace savegame;
using fixture::readFile;
using fixture::saveBytes;
using fixture::writeFile;

namespace {

// 2026-12-14 06:30:12 UTC, 09:30:12 in the tests' time zone.
constexpr std::time_t CopyTime = 1797229812;
// 2026-12-31 22:00:00 UTC, already the next year there.
constexpr std::time_t NewYearTime = 1798754400;

const QString Folder = QStringLiteral("velmora-backup");

// Every entry of a folder, hidden ones included.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The name a copy made now gets: the slot file's name, a dot and the time.
bool isCopyNamedNow(const QString &name, const QString &slot)
{
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d$"));
    return name.startsWith(slot + QLatin1Char('.')) && time.match(name.mid(slot.size() + 1)).hasMatch();
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Puts a folder's mode back when the scope ends, so that it can be cleaned up.
class FolderModeRestorer
{
public:
    explicit FolderModeRestorer(QString path)
        : m_path(std::move(path))
    {
    }
    FolderModeRestorer(const FolderModeRestorer &) = delete;
    FolderModeRestorer &operator=(const FolderModeRestorer &) = delete;
    ~FolderModeRestorer() { setMode(m_path, 0755); }

private:
    QString m_path;
};

// What a copy attempt in the child ended with.
enum CopyOutcome : int { Made = 0, RefusedAsExpected = 1, RefusedOtherwise = 2, OtherError = 3 };

} // namespace

class TestSaveBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copyName_data();
    void copyName();
    void copyIsTheWholeFile();
    void copiesInOneSecondGetTheirOwnNames();
    void oneCopyPerSlotFileAndRun();
    void eleventhCopyDeletesTheOldest();
    void otherFilesStay_data();
    void otherFilesStay();
    void failedCopyLeavesNothing_data();
    void failedCopyLeavesNothing();

private:
    QString path(const QString &name) const { return m_game->filePath(name); }
    QString folderPath() const { return path(Folder); }
    QStringList copies() const { return entriesOf(folderPath()); }
    // The copy's path as the error names it: absolute, in the game folder.
    QString shownPath(const QString &name) const
    {
        return QFileInfo(m_game->path()).canonicalFilePath() + QLatin1Char('/') + Folder + QLatin1Char('/') + name;
    }
    bool seedCopy(const QString &name, const QByteArray &bytes = "old copy") const
    {
        return QDir().mkpath(folderPath()) && writeFile(folderPath() + QLatin1Char('/') + name, bytes);
    }

    std::unique_ptr<QTemporaryDir> m_game;
    QString m_previousDir;
};

void TestSaveBackup::initTestCase()
{
    qputenv("TZ", "<+03>-3");
    ::tzset();
}

void TestSaveBackup::init()
{
    m_game = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_game->isValid(), qPrintable(m_game->errorString()));
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_game->path()));
}

void TestSaveBackup::cleanup()
{
    QDir::setCurrent(m_previousDir);
    m_game.reset();
}

void TestSaveBackup::copyName_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QString>("name");
    QTest::newRow("first copy in its second")
        << "konung3.sa3" << qint64(CopyTime) << 1 << "konung3.sa3.2026-12-14_09-30-12";
    QTest::newRow("second copy in that second")
        << "konung3.sa3" << qint64(CopyTime) << 2 << "konung3.sa3.2026-12-14_09-30-12-02";
    QTest::newRow("last copy in that second")
        << "konung3.saa" << qint64(CopyTime) << 99 << "konung3.saa.2026-12-14_09-30-12-99";
    QTest::newRow("local time, not UTC") << "konung3.sa0" << qint64(NewYearTime) << 1
                                         << "konung3.sa0.2027-01-01_01-00-00";
}

void TestSaveBackup::copyName()
{
    QFETCH(QString, slot);
    QFETCH(qint64, time);
    QFETCH(int, sequence);
    QFETCH(QString, name);

    const std::time_t when = time;
    std::tm local{};
    QVERIFY(::localtime_r(&when, &local));
    QCOMPARE(QString::fromStdString(BackupCopyName(slot.toStdString(), local, sequence)), name);
    QVERIFY(IsBackupCopyName(name.toStdString(), slot.toStdString()));
}

void TestSaveBackup::copyIsTheWholeFile()
{
    const QByteArray bytes = saveBytes(fixture::FullSize, 3);
    QVERIFY(writeFile(path(QStringLiteral("konung3.sa3")), bytes));

    const std::string made = MakeBackupCopy("konung3.sa3", "velmora-backup", CopyTime);

    const QString name = QStringLiteral("konung3.sa3.2026-12-14_09-30-12");
    QCOMPARE(QString::fromStdString(made), shownPath(name));
    QCOMPARE(copies(), QStringList{name});
    QVERIFY2(readFile(folderPath() + QLatin1Char('/') + name) == bytes, "the copy differs from the file");
    QVERIFY2(readFile(path(QStringLiteral("konung3.sa3"))) == bytes, "copying changed the file");
}

void TestSaveBackup::copiesInOneSecondGetTheirOwnNames()
{
    const QString slot = path(QStringLiteral("konung3.sa3"));
    // A link planted at the first name is neither followed nor replaced.
    QVERIFY(QDir().mkpath(folderPath()));
    const QString planted = folderPath() + QStringLiteral("/konung3.sa3.2026-12-14_09-30-12");
    const QString target = path(QStringLiteral("elsewhere"));
    QVERIFY(QFile::link(target, planted));
    // So is one at the name the copy is first written under.
    const QString plantedTemporary = folderPath() + QStringLiteral("/.konung3.sa3.partial-%1-0").arg(::getpid());
    const QString temporaryTarget = path(QStringLiteral("elsewhere too"));
    QVERIFY(QFile::link(temporaryTarget, plantedTemporary));

    QList<QByteArray> contents;
    for (quint32 round = 1; round <= 3; ++round) {
        contents << saveBytes(4096, round);
        QVERIFY(writeFile(slot, contents.last()));
        (void)MakeBackupCopy("konung3.sa3", "velmora-backup", CopyTime);
    }

    QCOMPARE(copies(),
             QStringList({QStringLiteral(".konung3.sa3.partial-%1-0").arg(::getpid()),
                          QStringLiteral("konung3.sa3.2026-12-14_09-30-12"),
                          QStringLiteral("konung3.sa3.2026-12-14_09-30-12-02"),
                          QStringLiteral("konung3.sa3.2026-12-14_09-30-12-03"),
                          QStringLiteral("konung3.sa3.2026-12-14_09-30-12-04")}));
    QCOMPARE(QFileInfo(planted).symLinkTarget(), target);
    QVERIFY2(!QFileInfo::exists(target), "the planted link was written through");
    QCOMPARE(QFileInfo(plantedTemporary).symLinkTarget(), temporaryTarget);
    QVERIFY2(!QFileInfo::exists(temporaryTarget), "the link at the temporary name was written through");
    for (int i = 0; i < 3; ++i) {
        const QString copy = folderPath() + QStringLiteral("/konung3.sa3.2026-12-14_09-30-12-0%1").arg(i + 2);
        QVERIFY2(readFile(copy) == contents[i], qPrintable(copy));
    }
}

void TestSaveBackup::oneCopyPerSlotFileAndRun()
{
    const QByteArray before3 = saveBytes(4096, 3);
    const QByteArray before4 = saveBytes(4096, 4);
    QVERIFY(writeFile(path(QStringLiteral("konung3.sa3")), before3));
    QVERIFY(writeFile(path(QStringLiteral("konung3.sa4")), before4));

    SaveBackups run;
    run.copyBeforeFirstWrite("konung3.sa3", -1);
    QStringList made = copies();
    QCOMPARE(made.size(), 1);
    QVERIFY2(isCopyNamedNow(made[0], QStringLiteral("konung3.sa3")), qPrintable(made[0]));

    // The run's later saves of the slot copy nothing: the copy keeps the
    // file as it was before the run.
    QVERIFY(writeFile(path(QStringLiteral("konung3.sa3")), saveBytes(4096, 33)));
    run.copyBeforeFirstWrite("konung3.sa3", -1);
    QCOMPARE(copies(), made);
    QVERIFY(readFile(folderPath() + QLatin1Char('/') + made[0]) == before3);

    // Another slot file gets its own.
    run.copyBeforeFirstWrite("konung3.sa4", -1);
    const QStringList both = copies();
    QCOMPARE(both.size(), 2);
    const QString copy4 = both[0] == made[0] ? both[1] : both[0];
    QVERIFY2(isCopyNamedNow(copy4, QStringLiteral("konung3.sa4")), qPrintable(copy4));
    QVERIFY(readFile(folderPath() + QLatin1Char('/') + copy4) == before4);

    // The next run copies again.
    SaveBackups nextRun;
    nextRun.copyBeforeFirstWrite("konung3.sa3", -1);
    QCOMPARE(copies().size(), 3);
}

void TestSaveBackup::eleventhCopyDeletesTheOldest()
{
    QVERIFY(writeFile(path(QStringLiteral("konung3.sa3")), saveBytes(4096, 3)));
    // Ten copies of the slot, oldest by name first; their files' times run
    // the other way, so that only the names can tell the age.
    const QStringList times{
        QStringLiteral("2001-01-01_00-00-00"),    QStringLiteral("2001-06-01_11-59-59-99"),
        QStringLiteral("2001-06-01_12-00-00"),    QStringLiteral("2001-06-01_12-00-00-02"),
        QStringLiteral("2001-06-01_12-00-00-10"), QStringLiteral("2001-06-01_12-00-01"),
        QStringLiteral("2001-06-02_00-00-00"),    QStringLiteral("2001-12-31_23-59-59"),
        QStringLiteral("2002-01-01_00-00-00"),    QStringLiteral("2002-01-01_00-00-00-02"),
    };
    QStringList kept;
    for (int i = 0; i < times.size(); ++i) {
        const QString name = QStringLiteral("konung3.sa3.") + times[i];
        QVERIFY(seedCopy(name));
        const std::time_t mtime = CopyTime - 1000 * i;
        const timespec stamps[2] = {{mtime, 0}, {mtime, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(folderPath() + QLatin1Char('/') + name).constData(), stamps, 0)
                == 0);
        if (i > 0)
            kept << name;
    }
    // Another slot's ten copies, all older than any of this slot's.
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("konung3.sa4.2000-01-01_00-00-0%1").arg(i);
        QVERIFY(seedCopy(name));
        kept << name;
    }

    SaveBackups run;
    run.copyBeforeFirstWrite("konung3.sa3", -1);

    QStringList after = copies();
    QCOMPARE(after.size(), 20);
    QStringList fresh;
    for (const QString &name : after) {
        if (!kept.contains(name))
            fresh << name;
    }
    QCOMPARE(fresh.size(), 1);
    QVERIFY2(isCopyNamedNow(fresh[0], QStringLiteral("konung3.sa3")), qPrintable(fresh[0]));
    QVERIFY2(!after.contains(QStringLiteral("konung3.sa3.2001-01-01_00-00-00")), "the oldest copy is still there");
}

void TestSaveBackup::otherFilesStay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "file", "folder" or "link" (to a file beside the slot file)
    // Each would be the oldest copy of konung3.sa3, were it one, and be
    // deleted; the folder, which could not be, the newest, and push a real
    // copy out.
    QTest::newRow("another slot's copy") << "konung3.sa4.2000-01-01_00-00-00"
                                         << "file";
    QTest::newRow("a longer slot name") << "konung3.sa30.2000-01-01_00-00-00"
                                        << "file";
    QTest::newRow("other case") << "Konung3.sa3.2000-01-01_00-00-00"
                                << "file";
    QTest::newRow("an extension after the time") << "konung3.sa3.2000-01-01_00-00-00.bak"
                                                 << "file";
    QTest::newRow("suffix -01") << "konung3.sa3.2000-01-01_00-00-00-01"
                                << "file";
    QTest::newRow("suffix of one digit") << "konung3.sa3.2000-01-01_00-00-00-2"
                                         << "file";
    QTest::newRow("suffix of three digits") << "konung3.sa3.2000-01-01_00-00-00-100"
                                            << "file";
    QTest::newRow("suffix of letters") << "konung3.sa3.2000-01-01_00-00-00-ab"
                                       << "file";
    QTest::newRow("a digit short") << "konung3.sa3.2000-01-01_00-00-0"
                                   << "file";
    QTest::newRow("colons in the time") << "konung3.sa3.2000-01-01_00:00:00"
                                        << "file";
    QTest::newRow("a blank for the underscore") << "konung3.sa3.2000-01-01 00-00-00"
                                                << "file";
    QTest::newRow("a letter in the year") << "konung3.sa3.2o00-01-01_00-00-00"
                                          << "file";
    QTest::newRow("no time") << "konung3.sa3."
                             << "file";
    QTest::newRow("the slot file's name") << "konung3.sa3"
                                          << "file";
    QTest::newRow("a hidden temporary") << ".konung3.sa3.partial-1-0"
                                        << "file";
    QTest::newRow("a folder named as a copy") << "konung3.sa3.2099-12-31_23-59-59"
                                              << "folder";
    QTest::newRow("a link named as a copy") << "konung3.sa3.2000-01-01_00-00-00"
                                            << "link";
}

void TestSaveBackup::otherFilesStay()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);

    QVERIFY(writeFile(path(QStringLiteral("konung3.sa3")), saveBytes(4096, 3)));
    QStringList copiesBefore;
    for (int i = 0; i < 10; ++i) {
        copiesBefore << QStringLiteral("konung3.sa3.2001-01-0%1_00-00-00").arg(i);
        QVERIFY(seedCopy(copiesBefore.last()));
    }
    const QString other = folderPath() + QLatin1Char('/') + name;
    const QString target = path(QStringLiteral("linked"));
    if (kind == QLatin1String("file")) {
        QVERIFY(writeFile(other, "not a copy"));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(other + QStringLiteral("/inside")));
    } else {
        QVERIFY(writeFile(target, "the link's target"));
        QVERIFY(QFile::link(target, other));
    }

    SaveBackups run;
    run.copyBeforeFirstWrite("konung3.sa3", -1);

    const QStringList after = copies();
    QVERIFY2(after.contains(name), "the other entry was deleted");
    if (kind == QLatin1String("file"))
        QCOMPARE(readFile(other), QByteArray("not a copy"));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(other + QStringLiteral("/inside")).isDir());
    else
        QCOMPARE(readFile(target), QByteArray("the link's target"));
    // The oldest real copy made room for the new one.
    QVERIFY2(!after.contains(copiesBefore.first()), "the oldest copy is still there");
    for (int i = 1; i < 10; ++i)
        QVERIFY2(after.contains(copiesBefore[i]), qPrintable(copiesBefore[i]));
    QCOMPARE(after.size(), 11);
}

void TestSaveBackup::failedCopyLeavesNothing_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("shown"); // the copy's name in the message
    const QString first = QStringLiteral("konung3.sa3.2026-12-14_09-30-12");
    QTest::newRow("a file in place of the folder") << "folder is a file" << first;
    QTest::newRow("read-only game folder") << "game read-only" << first;
    QTest::newRow("read-only backup folder") << "backup read-only" << first;
    QTest::newRow("slot file missing") << "slot missing" << first;
    QTest::newRow("slot file unreadable") << "slot unreadable" << first;
    QTest::newRow("no room for the whole copy") << "file size limit" << first;
    QTest::newRow("every name of that second taken") << "names taken" << first + QStringLiteral("-99");
    // The counterpart of the read-only rows: a folder that takes files is all it needs.
    QTest::newRow("read-only game folder, writable backup folder") << "game read-only, backup writable" << QString();
}

// Each row runs unprivileged, so that the modes decide as they would for a
// player: the game folder and the slot file are handed to that user.
void TestSaveBackup::failedCopyLeavesNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, shown);

    const QString slot = path(QStringLiteral("konung3.sa3"));
    const QByteArray bytes = saveBytes(fixture::FullSize, 3);
    QVERIFY(writeFile(slot, bytes));
    QVERIFY(setMode(m_game->path(), 0755));
    QVERIFY(testsupport::giveToChildUser(m_game->path()));
    QVERIFY(testsupport::giveToChildUser(slot));

    QStringList present; // what stands in the backup folder before
    if (setup == QLatin1String("folder is a file")) {
        QVERIFY(writeFile(folderPath(), "in the way"));
    } else if (setup.contains(QLatin1String("backup"))) {
        QVERIFY(QDir().mkdir(folderPath()));
        QVERIFY(testsupport::giveToChildUser(folderPath()));
        QVERIFY(setMode(folderPath(), setup.contains(QLatin1String("backup read-only")) ? 0555 : 0755));
    } else if (setup == QLatin1String("slot missing")) {
        QVERIFY(QFile::remove(slot));
    } else if (setup == QLatin1String("slot unreadable")) {
        QVERIFY(setMode(slot, 0200));
    } else if (setup == QLatin1String("names taken")) {
        present << QStringLiteral("konung3.sa3.2026-12-14_09-30-12");
        for (int i = 2; i <= 99; ++i)
            present << QStringLiteral("konung3.sa3.2026-12-14_09-30-12-%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const QString &name : present)
            QVERIFY(seedCopy(name, "taken"));
        QVERIFY(testsupport::giveToChildUser(folderPath()));
    }
    if (setup.startsWith(QLatin1String("game read-only")))
        QVERIFY(setMode(m_game->path(), 0555));
    const FolderModeRestorer restoreGame(m_game->path());
    const FolderModeRestorer restoreBackup(folderPath());
    const testsupport::ModeRestorer restoreSlot(slot, 0644);

    const std::string expected = "Unable to write to " + shownPath(shown).toStdString();
    const bool limited = setup == QLatin1String("file size limit");
    const testsupport::ChildOutcome outcome = testsupport::runUnprivileged(m_game->path(), [&] {
        if (limited) {
            // The copy can grow to a tenth of the file, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{114000, 114000};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return int(OtherError);
        }
        try {
            (void)MakeBackupCopy("konung3.sa3", "velmora-backup", CopyTime);
            return int(Made);
        } catch (const BackupError &error) {
            if (error.what() == expected)
                return int(RefusedAsExpected);
            std::fprintf(stderr, "the child saw: %s\n", error.what());
            return int(RefusedOtherwise);
        }
    });
    QVERIFY2(outcome.kind == testsupport::ChildOutcome::Returned, qPrintable(testsupport::describe(outcome)));

    if (setup != QLatin1String("slot missing")) {
        setMode(slot, 0644);
        QVERIFY2(readFile(slot) == bytes, "the slot file changed");
    }
    if (shown.isEmpty()) {
        QCOMPARE(outcome.value, int(Made));
        QCOMPARE(copies(), QStringList{QStringLiteral("konung3.sa3.2026-12-14_09-30-12")});
        QVERIFY(readFile(folderPath() + QStringLiteral("/konung3.sa3.2026-12-14_09-30-12")) == bytes);
        return;
    }
    QCOMPARE(outcome.value, int(RefusedAsExpected));
    if (setup == QLatin1String("folder is a file")) {
        QCOMPARE(readFile(folderPath()), QByteArray("in the way"));
    } else if (setup == QLatin1String("game read-only")) {
        QVERIFY2(!QFileInfo::exists(folderPath()), "a backup folder was made");
    } else {
        present.sort();
        QCOMPARE(copies(), present); // no copy, whole or partial, no temporary
    }
}

QTEST_GUILESS_MAIN(TestSaveBackup)
#include "tst_savebackup.moc"
