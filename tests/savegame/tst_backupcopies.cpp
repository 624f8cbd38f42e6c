// The copies of slot files made before a save: their content taken from
// the open file, pruning that spares the new copy and everything not a
// copy, the state folder where the game folder cannot take a copy,
// leftovers of killed runs, two processes at once and the one size bound of
// every slot file; the copies listed for a restore. Run in a temporary game
// folder that is the current directory, with a temporary state folder and
// the local time three hours ahead of UTC.

// lib
#include "copyfolders.h"
#include "memberfile.h"
#include "restorecopy.h"
#include "savebackups.h"

// Qt
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTest>

// Std
#include <csignal>
#include <cstdio>
#include <cstring>

// POSIX
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace copytest;
using namespace fileio;
using namespace savegame;
using testsupport::backupFolderEntries;
using testsupport::modeOf;
using testsupport::readFile;
using testsupport::saveBytes;
using testsupport::writeFile;

namespace {

// Everything below `path`, links followed, with each file's content: what
// must stay as it was where no copy may go.
QStringList snapshotOf(const QString &path)
{
    QStringList seen;
    if (QFileInfo(path).isFile())
        seen << QStringLiteral("file ") + QString::fromLatin1(readFile(path).toHex());
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QString line = entry.filePath() + (entry.isSymLink() ? QStringLiteral(" -> ") + entry.symLinkTarget() : "");
        if (entry.isFile())
            line += QLatin1Char(' ')
                + QString::fromLatin1(
                        QCryptographicHash::hash(readFile(entry.filePath()), QCryptographicHash::Sha1).toHex());
        seen << line;
    }
    seen.sort();
    return seen;
}

// A process id no process has: a child that has ended and been reaped.
pid_t deadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A copy of the slot file made as the child's user: the flags the slot is
// opened with, a bound on the size of any file written (0: none), the
// time. 1 and the copy's path, or 0 and the BackupError's message.
const testsupport::ChildJob CopySlot("copy slot", [](const testsupport::JobArguments &arguments) {
    if (const qlonglong bound = arguments.number(1); bound > 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(bound), rlim_t(bound)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return testsupport::JobAnswer(-1, "setrlimit failed");
    }
    const FileDescriptor opened = openSlot(Slot, int(arguments.number(0)));
    try {
        return testsupport::JobAnswer(
            1, makeBackupCopy("konung3.sa3", opened.get(), std::time_t(arguments.number(2))).path());
    } catch (const BackupError &error) {
        return testsupport::JobAnswer(0, error.what());
    }
});

// Copies the slot files slot0 to slot<count - 1> once the descriptor given
// first reads its end: another process starts copying at the same moment.
const testsupport::ChildJob CopySlots("copy slots", [](const testsupport::JobArguments &arguments) {
    const int start = int(arguments.number(0));
    testsupport::tellReady();
    char go = 0;
    (void)::read(start, &go, 1);
    for (int i = 0; i < arguments.number(1); ++i) {
        const std::string name = "slot" + std::to_string(i);
        (void)makeBackupCopy(name, openRegularFile(name, O_RDONLY).get(), CopyTime);
    }
    return 0;
});

// What $XDG_STATE_HOME holds.
enum class StateHome { Elsewhere, Unset, Relative };

// What stands in the folder of copies besides them.
enum class Stray { File, Folder, Link };

// What opens a slot file of a given size.
enum class SizedAction { Show, Save, Copy, RestoreOver, RestoreFrom };

} // namespace

Q_DECLARE_METATYPE(StateHome)
Q_DECLARE_METATYPE(Stray)
Q_DECLARE_METATYPE(SizedAction)

class TestBackupCopies : public CopyFolders
{
    Q_OBJECT

public:
    static void initMain() { testsupport::runChildJobIfAsked<QCoreApplication>(); }

private slots:
    void init() { makeFolders(); }
    void cleanup() { removeFolders(); }

    void copyIsTheOpenFile();
    void copiesInOneSecondGetTheirOwnNames();
    void olderCopiesBeyondTenAreDeleted();
    void copiesDatedLater_data();
    void copiesDatedLater();
    void copyIsNoMoreReadableThanTheSlot_data();
    void copyIsNoMoreReadableThanTheSlot();
    void otherFilesStay_data();
    void otherFilesStay();
    // Where a copy goes, made as a player would make it, by what stands in
    // its way.
    void stateFolderWritable_data();
    void copyPastALinkedBackupFolder_data() { stateFolderWritable_data(); }
    void copyPastALinkedBackupFolder();
    void copyPastAFileNamedAsTheBackupFolder();
    void copyPastAnotherUsersBackupFolder_data() { stateFolderWritable_data(); }
    void copyPastAnotherUsersBackupFolder();
    void copyFromAReadOnlyGameFolder_data() { stateFolderWritable_data(); }
    void copyFromAReadOnlyGameFolder();
    void copyIntoTheOwnBackupFolderOfAReadOnlyGameFolder();
    void copyPastAReadOnlyBackupFolder();
    void copyWhenEveryNameOfTheSecondIsTaken();
    void copyOfASlotNotOpenForReading();
    void copyWithoutRoomForTheWholeCopy();
    void rootMakesCopiesForTheFolderOwner_data();
    void rootMakesCopiesForTheFolderOwner();
    void stateFolderLocation_data();
    void stateFolderLocation();
    void leftoverTemporaries_data();
    void leftoverTemporaries();
    void twoProcessesInOneSecondKeepBothCopies();
    void sizeBound_data();
    void sizeBound();
    void copiesListedNewestFirst();
    void copiesOffered_data();
    void copiesOffered();
    void copyRefusedWithoutAHome();

private:
    // A copy made as the player: the game folder, the slot file and the
    // state folder's parent are handed to the unprivileged user, so that
    // their modes decide; the copy is made in a child that runs as that user.
    struct PlayerCopy
    {
        bool ran;     // the child ran the copy to its end
        bool made;    // else refused with a BackupError
        QString said; // the copy's path, the error's message, or what went wrong
    };
    void handToPlayer(bool stateWritable);
    void seedOldCopiesIn(const QString &folder);
    PlayerCopy copyAsPlayer(int openFlags = O_RDONLY, int sizeLimit = 0);
    void verifyCopyInStateFolder(const PlayerCopy &copy);
    // In the state folder where the player may write there, else refused.
    void verifyCopyInStateFolderOrRefused(bool stateWritable, const PlayerCopy &copy);
    // Where the game folder could take the copy's folder, the player's run
    // leaves it there, empty.
    enum class LeftInGame { Nothing, EmptyCopyFolder };
    void verifyRefused(const PlayerCopy &copy, LeftInGame left = LeftInGame::Nothing);
    void verifyGameFolderUnchanged(LeftInGame left = LeftInGame::Nothing);

    const QByteArray m_slotBytes = saveBytes(testsupport::FullSize, 3);
    QStringList m_gameBefore; // the game folder before the player's copy
};

void TestBackupCopies::copyIsTheOpenFile()
{
    const QByteArray bytes = saveBytes(testsupport::FullSize, 3);
    QVERIFY(writeFile(path(Slot), bytes));
    const FileDescriptor slotFile = openSlot();
    // Another file takes the name once the save has opened the slot: the
    // copy is of the file the save writes.
    QVERIFY(writeFile(path(QStringLiteral("newer")), saveBytes(testsupport::FullSize, 4)));
    QVERIFY(::rename("newer", "konung3.sa3") == 0);

    const BackupCopy made = makeBackupCopy("konung3.sa3", slotFile.get(), CopyTime);

    // The copy knows its place and its time as a listing would give them.
    QCOMPARE(QString::fromStdString(made.folder), shownGameCopies());
    QCOMPARE(QString::fromStdString(made.name), FirstName);
    QCOMPARE(QString::fromStdString(made.path()), shownPath(FirstName));
    QVERIFY(!made.inStateFolder);
    QVERIFY(made.madeInThePast);
    QCOMPARE(qint64(made.size), qint64(bytes.size()));
    QCOMPARE(QString::fromStdString(backupCopyName("konung3.sa3", made.made, 1)), FirstName);
    QCOMPARE(copies(), QStringList{FirstName});
    QVERIFY2(readFile(folderPath() + QLatin1Char('/') + FirstName) == bytes, "the copy is not of the open file");
}

void TestBackupCopies::copiesInOneSecondGetTheirOwnNames()
{
    const QString slot = path(Slot);
    // A link planted at the first name is neither followed nor replaced.
    QVERIFY(QDir().mkpath(folderPath()));
    const QString planted = folderPath() + QLatin1Char('/') + FirstName;
    const QString target = path(QStringLiteral("elsewhere"));
    QVERIFY(QFile::link(target, planted));
    // So is one at the name the copy is first written under.
    const QString temporaryName = QString::fromStdString(fileio::temporaryName("konung3.sa3", ::getpid(), 0));
    const QString plantedTemporary = folderPath() + QLatin1Char('/') + temporaryName;
    const QString temporaryTarget = path(QStringLiteral("elsewhere too"));
    QVERIFY(QFile::link(temporaryTarget, plantedTemporary));

    QList<QByteArray> contents;
    for (quint32 round = 1; round <= 3; ++round) {
        contents << saveBytes(4096, round);
        QVERIFY(writeFile(slot, contents.last()));
        (void)makeBackupCopy("konung3.sa3", openSlot().get(), CopyTime);
    }

    QCOMPARE(copies(),
             QStringList({temporaryName, FirstName, FirstName + QStringLiteral("-02"),
                          FirstName + QStringLiteral("-03"), FirstName + QStringLiteral("-04")}));
    QCOMPARE(QFileInfo(planted).symLinkTarget(), target);
    QVERIFY2(!QFileInfo::exists(target), "the planted link was written through");
    QCOMPARE(QFileInfo(plantedTemporary).symLinkTarget(), temporaryTarget);
    QVERIFY2(!QFileInfo::exists(temporaryTarget), "the link at the temporary name was written through");
    for (int i = 0; i < 3; ++i) {
        const QString copy = folderPath() + QLatin1Char('/') + FirstName + QStringLiteral("-0%1").arg(i + 2);
        QVERIFY2(readFile(copy) == contents[i], qPrintable(copy));
    }
}

void TestBackupCopies::olderCopiesBeyondTenAreDeleted()
{
    QVERIFY(writeFile(path(Slot), saveBytes(4096, 3)));
    // Eleven copies of the slot, oldest by name first; their files' times
    // run the other way, so that only the names can tell the age.
    const QStringList times{
        QStringLiteral("2001-01-01_00-00-00"),    QStringLiteral("2001-06-01_11-59-59-99"),
        QStringLiteral("2001-06-01_12-00-00"),    QStringLiteral("2001-06-01_12-00-00-02"),
        QStringLiteral("2001-06-01_12-00-00-10"), QStringLiteral("2001-06-01_12-00-01"),
        QStringLiteral("2001-06-02_00-00-00"),    QStringLiteral("2001-12-31_23-59-59"),
        QStringLiteral("2002-01-01_00-00-00"),    QStringLiteral("2002-01-01_00-00-00-02"),
        QStringLiteral("2002-01-01_00-00-00-03"),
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
    run.copyBeforeFirstWrite("konung3.sa3", openSlot().get());

    const QStringList after = copies();
    const QStringList fresh = copiesBesides(kept);
    QCOMPARE(fresh.size(), 1);
    QVERIFY2(isCopyNamedNow(fresh[0], Slot), qPrintable(fresh[0]));
    QVERIFY2(!after.contains(QStringLiteral("konung3.sa3.2001-01-01_00-00-00")), "the oldest copy is still there");
    QCOMPARE(after.size(), 21);
}

void TestBackupCopies::copiesDatedLater_data()
{
    QTest::addColumn<QStringList>("seeded"); // the times of the copies there before
    QTest::addColumn<int>("runs");           // one second apart, from CopyTime on
    QTest::addColumn<QStringList>("deleted");

    QStringList later;
    for (int i = 0; i < 12; ++i)
        later << QStringLiteral("2099-01-%1_00-00-00").arg(i + 1, 2, 10, QLatin1Char('0'));
    QStringList earlier;
    for (int i = 0; i < 11; ++i)
        earlier << QStringLiteral("2026-12-%1_00-00-00").arg(i + 1, 2, 10, QLatin1Char('0'));

    QTest::newRow("twelve dated later: none counts and none goes") << later << 1 << QStringList();
    QTest::newRow("ten dated later and two runs: both real copies stay") << later.mid(0, 10) << 2 << QStringList();
    QTest::newRow("dated later and eleven older: only the oldest goes")
        << later.mid(0, 3) + earlier << 1 << QStringList{earlier[0]};
    QTest::newRow("one in the second of the copy counts")
        << earlier.mid(0, 10) + QStringList{QStringLiteral("2026-12-14_09-30-12")} << 1 << QStringList{earlier[0]};
    QTest::newRow("one a second after the copy is dated later")
        << earlier.mid(0, 10) + QStringList{QStringLiteral("2026-12-14_09-30-13")} << 1 << QStringList();
}

// A clock once set ahead left copies named for later than now: they are no
// part of the real history, so they neither push real copies out nor get
// deleted in their place.
void TestBackupCopies::copiesDatedLater()
{
    QFETCH(QStringList, seeded);
    QFETCH(int, runs);
    QFETCH(QStringList, deleted);

    const QByteArray bytes = saveBytes(4096, 3);
    QVERIFY(writeFile(path(Slot), bytes));
    QStringList expected;
    for (const QString &time : seeded) {
        QVERIFY(seedCopy(QStringLiteral("konung3.sa3.") + time));
        if (!deleted.contains(time))
            expected << QStringLiteral("konung3.sa3.") + time;
    }

    for (int run = 0; run < runs; ++run) {
        const std::string made = makeBackupCopy("konung3.sa3", openSlot().get(), CopyTime + run).path();
        const QString name = QFileInfo(QString::fromStdString(made)).fileName();
        QVERIFY2(readFile(folderPath() + QLatin1Char('/') + name) == bytes, "the new copy is not the file");
        expected << name;
    }
    expected.sort();
    QCOMPARE(copies(), expected);
}

void TestBackupCopies::copyIsNoMoreReadableThanTheSlot_data()
{
    QTest::addColumn<int>("slotMode");
    QTest::addColumn<bool>("slotOfAnotherGroup");
    QTest::addColumn<int>("folderBefore"); // 0: no velmora-backup yet
    QTest::addColumn<int>("copyMode");
    QTest::addColumn<int>("folderMode");

    QTest::newRow("a slot only its owner may read") << 0600 << false << 0 << 0600 << 0700;
    QTest::newRow("a slot its group may read") << 0640 << false << 0 << 0640 << 0750;
    QTest::newRow("a slot all may read") << 0644 << false << 0 << 0644 << 0755;
    QTest::newRow("a slot all may write: others still only read") << 0666 << false << 0 << 0644 << 0755;
    QTest::newRow("a slot of another group: the copy's group is not that") << 0640 << true << 0 << 0600 << 0700;
    QTest::newRow("a folder there before keeps its mode") << 0600 << false << 0755 << 0600 << 0755;
}

// A save only its owner may read must not become readable to every local
// user through its copy.
void TestBackupCopies::copyIsNoMoreReadableThanTheSlot()
{
    QFETCH(int, slotMode);
    QFETCH(bool, slotOfAnotherGroup);
    QFETCH(int, folderBefore);
    QFETCH(int, copyMode);
    QFETCH(int, folderMode);

    QVERIFY(writeFile(path(Slot), saveBytes(4096, 3)));
    const gid_t otherGroup = ::getegid() == 65534 ? 0 : 65534;
    if (slotOfAnotherGroup && ::chown(QFile::encodeName(path(Slot)).constData(), uid_t(-1), otherGroup) != 0)
        QSKIP("the slot file cannot be given another group");
    QVERIFY(setMode(path(Slot), mode_t(slotMode)));
    if (folderBefore != 0)
        QVERIFY(QDir().mkdir(folderPath()) && setMode(folderPath(), mode_t(folderBefore)));

    // No mask may hide what the copy is given.
    struct NoMask
    {
        mode_t old = ::umask(0);
        ~NoMask() { ::umask(old); }
    } noMask;
    const std::string made = makeBackupCopy("konung3.sa3", openSlot().get(), CopyTime).path();

    QCOMPARE(QString::fromStdString(made), shownPath(FirstName));
    QCOMPARE(modeOf(QString::fromStdString(made)), mode_t(copyMode));
    QCOMPARE(modeOf(folderPath()), mode_t(folderMode));
}

void TestBackupCopies::otherFilesStay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Stray>("stray"); // a link goes to a file beside the slot file
    // Each would be the oldest copy of konung3.sa3, were it one, and be
    // deleted; the folder, which could not be, the newest, and push a real
    // copy out.
    QTest::newRow("another slot's copy") << "konung3.sa4.2000-01-01_00-00-00" << Stray::File;
    QTest::newRow("a longer slot name") << "konung3.sa30.2000-01-01_00-00-00" << Stray::File;
    QTest::newRow("other case") << "Konung3.sa3.2000-01-01_00-00-00" << Stray::File;
    QTest::newRow("an extension after the time") << "konung3.sa3.2000-01-01_00-00-00.bak" << Stray::File;
    QTest::newRow("suffix -01") << "konung3.sa3.2000-01-01_00-00-00-01" << Stray::File;
    QTest::newRow("suffix of one digit") << "konung3.sa3.2000-01-01_00-00-00-2" << Stray::File;
    QTest::newRow("suffix of three digits") << "konung3.sa3.2000-01-01_00-00-00-100" << Stray::File;
    QTest::newRow("suffix of letters") << "konung3.sa3.2000-01-01_00-00-00-ab" << Stray::File;
    QTest::newRow("a digit short") << "konung3.sa3.2000-01-01_00-00-0" << Stray::File;
    QTest::newRow("colons in the time") << "konung3.sa3.2000-01-01_00:00:00" << Stray::File;
    QTest::newRow("a blank for the underscore") << "konung3.sa3.2000-01-01 00-00-00" << Stray::File;
    QTest::newRow("a letter in the year") << "konung3.sa3.2o00-01-01_00-00-00" << Stray::File;
    QTest::newRow("no time") << "konung3.sa3." << Stray::File;
    QTest::newRow("the slot file's name") << "konung3.sa3" << Stray::File;
    QTest::newRow("a folder named as a copy") << "konung3.sa3.2099-12-31_23-59-59" << Stray::Folder;
    QTest::newRow("a link named as a copy") << "konung3.sa3.2000-01-01_00-00-00" << Stray::Link;
}

void TestBackupCopies::otherFilesStay()
{
    QFETCH(QString, name);
    QFETCH(Stray, stray);

    QVERIFY(writeFile(path(Slot), saveBytes(4096, 3)));
    QStringList copiesBefore;
    for (int i = 0; i < 11; ++i) {
        copiesBefore << QStringLiteral("konung3.sa3.2001-01-%1_00-00-00").arg(i + 1, 2, 10, QLatin1Char('0'));
        QVERIFY(seedCopy(copiesBefore.last()));
    }
    const QString other = folderPath() + QLatin1Char('/') + name;
    const QString target = path(QStringLiteral("linked"));
    switch (stray) {
    case Stray::File: QVERIFY(writeFile(other, "not a copy")); break;
    case Stray::Folder: QVERIFY(QDir().mkpath(other + QStringLiteral("/inside"))); break;
    case Stray::Link:
        QVERIFY(writeFile(target, "the link's target"));
        QVERIFY(QFile::link(target, other));
        break;
    }

    SaveBackups run;
    run.copyBeforeFirstWrite("konung3.sa3", openSlot().get());

    const QStringList after = copies();
    QVERIFY2(after.contains(name), "the other entry was deleted");
    switch (stray) {
    case Stray::File: QCOMPARE(readFile(other), QByteArray("not a copy")); break;
    case Stray::Folder: QVERIFY(QFileInfo(other + QStringLiteral("/inside")).isDir()); break;
    case Stray::Link: QCOMPARE(readFile(target), QByteArray("the link's target")); break;
    }
    // The oldest real copy made room for the new one.
    QVERIFY2(!after.contains(copiesBefore.first()), "the oldest copy is still there");
    for (int i = 1; i < copiesBefore.size(); ++i)
        QVERIFY2(after.contains(copiesBefore[i]), qPrintable(copiesBefore[i]));
    QCOMPARE(after.size(), 12);
}

void TestBackupCopies::handToPlayer(bool stateWritable)
{
    QVERIFY(writeFile(path(Slot), m_slotBytes));
    m_modes.push_back(std::make_unique<testsupport::ModeRestorer>(m_game->path(), 0755));
    m_modes.push_back(std::make_unique<testsupport::ModeRestorer>(m_state->path(), 0755));
    m_modes.push_back(std::make_unique<testsupport::ModeRestorer>(folderPath(), 0755));
    QVERIFY(setMode(m_game->path(), 0755));
    QVERIFY(testsupport::giveToChildUser(m_game->path()));
    QVERIFY(testsupport::giveToChildUser(path(Slot)));
    QVERIFY(setMode(m_state->path(), stateWritable ? 0755 : 0555));
    QVERIFY(testsupport::giveToChildUser(m_state->path()));
}

void TestBackupCopies::seedOldCopiesIn(const QString &folder)
{
    for (int i = 0; i < 11; ++i)
        QVERIFY(
            writeFile(folder + QStringLiteral("/konung3.sa3.2001-01-%1_00-00-00").arg(i + 1, 2, 10, QLatin1Char('0')),
                      "old copy"));
}

TestBackupCopies::PlayerCopy TestBackupCopies::copyAsPlayer(int openFlags, int sizeLimit)
{
    if (QTest::currentTestFailed())
        return {false, false, QStringLiteral("the situation could not be set up")};
    m_gameBefore = snapshotOf(m_game->path());
    const testsupport::ChildOutcome outcome
        = testsupport::runUnprivileged(m_game->path(), CopySlot, {openFlags, sizeLimit, CopyTime});
    const bool returned = outcome.kind == testsupport::ChildOutcome::Returned && outcome.value >= 0;
    return {returned, returned && outcome.value == 1,
            returned ? QString::fromStdString(outcome.message) : testsupport::describe(outcome)};
}

// The copy lies in the state folder, which is the user's alone; nothing in
// the game folder changed, nor where a link in it leads.
void TestBackupCopies::verifyCopyInStateFolder(const PlayerCopy &copy)
{
    QVERIFY2(copy.ran, qPrintable(copy.said));
    QVERIFY2(copy.made, qPrintable(copy.said));
    const QString stateCopy = stateFolder() + QLatin1Char('/') + FirstName;
    QCOMPARE(copy.said, stateCopy);
    QCOMPARE(backupFolderEntries(stateFolder()), QStringList{FirstName});
    QVERIFY2(readFile(stateCopy) == m_slotBytes, "the copy is not the file");
    for (const QString &made :
         {stateHome() + QStringLiteral("/velmora"), stateHome() + QStringLiteral("/velmora/backups"), stateFolder()})
        QCOMPARE(modeOf(made), mode_t(0700));
    verifyGameFolderUnchanged();
}

void TestBackupCopies::verifyCopyInStateFolderOrRefused(bool stateWritable, const PlayerCopy &copy)
{
    if (stateWritable)
        verifyCopyInStateFolder(copy);
    else
        verifyRefused(copy);
}

// No copy anywhere, and the message names the last place tried.
void TestBackupCopies::verifyRefused(const PlayerCopy &copy, LeftInGame left)
{
    QVERIFY2(copy.ran, qPrintable(copy.said));
    QVERIFY2(!copy.made, qPrintable(copy.said));
    QCOMPARE(copy.said, QStringLiteral("Unable to write to ") + stateFolder() + QLatin1Char('/') + FirstName);
    QVERIFY2(backupFolderEntries(stateFolder()).isEmpty(), qPrintable(backupFolderEntries(stateFolder()).join(u' ')));
    verifyGameFolderUnchanged(left);
}

void TestBackupCopies::verifyGameFolderUnchanged(LeftInGame left)
{
    QVERIFY(setMode(m_game->path(), 0755));
    QVERIFY2(readFile(path(Slot)) == m_slotBytes, "the slot file changed");
    if (left == LeftInGame::EmptyCopyFolder) {
        QVERIFY2(QFileInfo(folderPath()).isDir() && backupFolderEntries(folderPath()).isEmpty(),
                 qPrintable(backupFolderEntries(folderPath()).join(u' ')));
        QVERIFY(QDir().rmdir(folderPath()));
    }
    QCOMPARE(snapshotOf(m_game->path()), m_gameBefore);
}

void TestBackupCopies::stateFolderWritable_data()
{
    QTest::addColumn<bool>("stateWritable");
    QTest::newRow("state folder writable") << true;
    QTest::newRow("state folder read-only") << false;
}

// Were the copies to follow the link, they would prune another folder's.
void TestBackupCopies::copyPastALinkedBackupFolder()
{
    QFETCH(bool, stateWritable);
    handToPlayer(stateWritable);
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    QVERIFY(testsupport::giveToChildUser(elsewhere));
    seedOldCopiesIn(elsewhere);
    QVERIFY(QFile::link(elsewhere, folderPath()));

    verifyCopyInStateFolderOrRefused(stateWritable, copyAsPlayer());
}

void TestBackupCopies::copyPastAFileNamedAsTheBackupFolder()
{
    handToPlayer(true);
    QVERIFY(writeFile(folderPath(), "in the way"));
    verifyCopyInStateFolder(copyAsPlayer());
}

// Left to root, open to all: only its owner keeps the player out.
void TestBackupCopies::copyPastAnotherUsersBackupFolder()
{
    QFETCH(bool, stateWritable);
    if (!testsupport::runningAsRoot())
        QSKIP("a folder of another user needs root to make");
    handToPlayer(stateWritable);
    QVERIFY(QDir().mkdir(folderPath()));
    seedOldCopiesIn(folderPath());
    QVERIFY(setMode(folderPath(), 0777));

    verifyCopyInStateFolderOrRefused(stateWritable, copyAsPlayer());
}

void TestBackupCopies::copyFromAReadOnlyGameFolder()
{
    QFETCH(bool, stateWritable);
    handToPlayer(stateWritable);
    QVERIFY(setMode(m_game->path(), 0555));

    verifyCopyInStateFolderOrRefused(stateWritable, copyAsPlayer());
}

// A folder of the player's own that takes files is all the game folder
// needs; the state folder is not even made.
void TestBackupCopies::copyIntoTheOwnBackupFolderOfAReadOnlyGameFolder()
{
    handToPlayer(false);
    QVERIFY(QDir().mkdir(folderPath()));
    QVERIFY(testsupport::giveToChildUser(folderPath()));
    QVERIFY(setMode(m_game->path(), 0555));

    const PlayerCopy copy = copyAsPlayer();
    QVERIFY2(copy.ran && copy.made, qPrintable(copy.said));
    QCOMPARE(copy.said, shownPath(FirstName));
    QVERIFY(setMode(m_game->path(), 0755));
    QCOMPARE(copies(), QStringList{FirstName});
    QVERIFY(readFile(folderPath() + QLatin1Char('/') + FirstName) == m_slotBytes);
    QVERIFY2(readFile(path(Slot)) == m_slotBytes, "the slot file changed");
    QVERIFY2(!QFileInfo::exists(stateHome()), "the state folder was made");
}

void TestBackupCopies::copyPastAReadOnlyBackupFolder()
{
    handToPlayer(true);
    QVERIFY(QDir().mkdir(folderPath()));
    QVERIFY(testsupport::giveToChildUser(folderPath()));
    QVERIFY(setMode(folderPath(), 0555));
    verifyCopyInStateFolder(copyAsPlayer());
}

// No name of the copy's second is free in the game folder; none is taken
// over there.
void TestBackupCopies::copyWhenEveryNameOfTheSecondIsTaken()
{
    handToPlayer(true);
    QVERIFY(seedCopy(FirstName, "taken"));
    for (int i = 2; i <= MaxCopiesPerSecond; ++i)
        QVERIFY(seedCopy(FirstName + QStringLiteral("-%1").arg(i, 2, 10, QLatin1Char('0')), "taken"));
    QVERIFY(testsupport::giveToChildUser(folderPath()));
    verifyCopyInStateFolder(copyAsPlayer());
}

// A copy that cannot read the slot is no copy, in either place; the folder
// of copies the game folder could take stays, empty.
void TestBackupCopies::copyOfASlotNotOpenForReading()
{
    handToPlayer(true);
    verifyRefused(copyAsPlayer(O_WRONLY), LeftInGame::EmptyCopyFolder);
}

// The copy can grow to a tenth of the file, as on a full disk: no part of
// it is left in either place, and the folder of copies stays empty.
void TestBackupCopies::copyWithoutRoomForTheWholeCopy()
{
    handToPlayer(true);
    verifyRefused(copyAsPlayer(O_RDONLY, 114000), LeftInGame::EmptyCopyFolder);
}

void TestBackupCopies::rootMakesCopiesForTheFolderOwner_data()
{
    QTest::addColumn<bool>("slotOfRoot");
    QTest::addColumn<bool>("gameFolderBlocked"); // velmora-backup a plain file: the copy goes to the state folder
    QTest::newRow("in the user's game folder") << false << false;
    QTest::newRow("in the user's state folder") << false << true;
    QTest::newRow("of a slot only root may read") << true << false;
}

// Root saving in a user's game folder: what it makes there is the user's,
// who goes on making copies in the same place, and a copy is no more
// readable than its slot.
void TestBackupCopies::rootMakesCopiesForTheFolderOwner()
{
    QFETCH(bool, slotOfRoot);
    QFETCH(bool, gameFolderBlocked);

    if (!testsupport::runningAsRoot())
        QSKIP("a run as root in another user's folder needs root");
    const uid_t user = testsupport::UnprivilegedId;
    const QString slot = path(Slot);
    const QByteArray bytes = saveBytes(4096, 3);
    QVERIFY(writeFile(slot, bytes));
    QVERIFY(setMode(slot, slotOfRoot ? 0600 : 0644));
    if (!slotOfRoot)
        QVERIFY(testsupport::giveToChildUser(slot));
    if (gameFolderBlocked)
        QVERIFY(writeFile(folderPath(), "in the way"));
    for (const QString &folder : {m_game->path(), m_state->path()}) {
        QVERIFY(setMode(folder, 0755));
        QVERIFY(testsupport::giveToChildUser(folder));
    }
    const auto ownerOf = [](const QString &path) {
        struct stat info = {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? QPair<uint, uint>(info.st_uid, info.st_gid)
                                                                        : QPair<uint, uint>(~0U, ~0U);
    };
    const QPair<uint, uint> users(user, user);

    const QString copyFolder = gameFolderBlocked ? stateFolder() : folderPath();
    const BackupCopy copy = makeBackupCopy("konung3.sa3", openSlot().get(), CopyTime);
    QCOMPARE(copy.inStateFolder, gameFolderBlocked);
    const QString made = QString::fromStdString(copy.path());
    QCOMPARE(made, gameFolderBlocked ? copyFolder + QLatin1Char('/') + FirstName : shownPath(FirstName));
    QCOMPARE(readFile(made), bytes);
    // Every folder made on the way is the user's.
    QStringList madeFolders{copyFolder};
    if (gameFolderBlocked)
        madeFolders << stateHome() << stateHome() + QStringLiteral("/velmora")
                    << stateHome() + QStringLiteral("/velmora/backups");
    for (const QString &folder : madeFolders)
        QVERIFY2(ownerOf(folder) == users, qPrintable(folder + QStringLiteral(" is not the user's")));
    const QPair<uint, uint> copyOwner = slotOfRoot ? QPair<uint, uint>(0, 0) : users;
    QCOMPARE(ownerOf(made), copyOwner);

    // Root's next copy goes to the same place.
    const QString second = QString::fromStdString(makeBackupCopy("konung3.sa3", openSlot().get(), CopyTime + 1).path());
    QCOMPARE(QFileInfo(second).path(), QFileInfo(made).path());
    if (slotOfRoot)
        return;
    // And so does the user's own.
    const testsupport::ChildOutcome outcome
        = testsupport::runUnprivileged(m_game->path(), CopySlot, {O_RDONLY, 0, CopyTime + 2});
    QVERIFY2(
        outcome.kind == testsupport::ChildOutcome::Returned && outcome.value == 1,
        qPrintable(testsupport::describe(outcome) + QStringLiteral(": ") + QString::fromStdString(outcome.message)));
    QCOMPARE(QFileInfo(QString::fromStdString(outcome.message)).path(), QFileInfo(made).path());
}

void TestBackupCopies::stateFolderLocation_data()
{
    QTest::addColumn<StateHome>("stateHome");
    QTest::addColumn<QString>("expected"); // below the temporary folder
    QTest::newRow("XDG_STATE_HOME set") << StateHome::Elsewhere << "elsewhere/state";
    QTest::newRow("XDG_STATE_HOME unset") << StateHome::Unset << "home/.local/state";
    QTest::newRow("XDG_STATE_HOME relative, so ignored") << StateHome::Relative << "home/.local/state";
}

void TestBackupCopies::stateFolderLocation()
{
    QFETCH(StateHome, stateHome);
    QFETCH(QString, expected);

    m_environment->set("HOME", QFile::encodeName(m_state->filePath(QStringLiteral("home"))));
    switch (stateHome) {
    case StateHome::Elsewhere:
        m_environment->set("XDG_STATE_HOME", QFile::encodeName(m_state->filePath(QStringLiteral("elsewhere/state"))));
        break;
    case StateHome::Unset: m_environment->unset("XDG_STATE_HOME"); break;
    case StateHome::Relative: m_environment->set("XDG_STATE_HOME", "relative"); break;
    }
    QVERIFY(writeFile(path(Slot), saveBytes(4096, 3)));
    QVERIFY(writeFile(folderPath(), "in the way"));

    std::string made;
    try {
        made = makeBackupCopy("konung3.sa3", openSlot().get(), CopyTime).path();
    } catch (const BackupError &error) {
        made = error.what();
    }

    const QString folder = testsupport::stateBackupFolder(m_state->filePath(expected), m_game->path());
    QCOMPARE(QString::fromStdString(made), folder + QLatin1Char('/') + FirstName);
    QCOMPARE(backupFolderEntries(folder), QStringList{FirstName});
    QVERIFY2(!QFileInfo::exists(path(QStringLiteral("relative"))), "a relative state folder was used");
}

void TestBackupCopies::leftoverTemporaries_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("shape"); // %1: the writer's process id
    QTest::addColumn<bool>("writerLives");
    QTest::addColumn<int>("ageMinutes");
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("othersFile"); // of user 65534, where the tests run as root
    const QString ours = QStringLiteral(".%1.partial-%2-0");
    QTest::newRow("writer gone") << Slot << ours << false << 0 << false << true << false;
    QTest::newRow("writer alive") << Slot << ours << true << 0 << false << false << false;
    QTest::newRow("writer alive, 59 minutes old") << Slot << ours << true << 59 << false << false << false;
    // Its age tells nothing: the process of that number runs.
    QTest::newRow("writer alive, two hours old") << Slot << ours << true << 120 << false << false << false;
    QTest::newRow("another user's file of that name, writer gone")
        << Slot << ours << false << 120 << false << false << true;
    QTest::newRow("another slot's, writer gone") << "konung3.sa7" << ours << false << 0 << false << true << false;
    QTest::newRow("a link of that name, writer gone") << Slot << ours << false << 120 << true << false << false;
    QTest::newRow("no attempt number") << Slot << ".%1.partial-%2" << false << 120 << false << false << false;
    QTest::newRow("not hidden") << Slot << "%1.partial-%2-0" << false << 120 << false << false << false;
    QTest::newRow("no slot name") << Slot << "..partial-%2-0" << false << 120 << false << false << false;
    // A player's own hidden files of a like shape are none of ours.
    QTest::newRow("a player's file of that shape")
        << Slot << ".my-notes.partial-%2-3" << false << 120 << false << false << false;
    QTest::newRow("no slot file's name") << Slot << ".konung3.sab.partial-%2-0" << false << 120 << false << false
                                         << false;
    QTest::newRow("a leading zero in the process id")
        << Slot << ".%1.partial-0%2-0" << false << 120 << false << false << false;
    QTest::newRow("an attempt never made") << Slot << ".%1.partial-%2-100" << false << 120 << false << false << false;
    QTest::newRow("more after the attempt")
        << Slot << ".%1.partial-%2-0.txt" << false << 120 << false << false << false;
}

void TestBackupCopies::leftoverTemporaries()
{
    QFETCH(QString, slot);
    QFETCH(QString, shape);
    QFETCH(bool, writerLives);
    QFETCH(int, ageMinutes);
    QFETCH(bool, isLink);
    QFETCH(bool, removed);
    QFETCH(bool, othersFile);
    if (othersFile && !testsupport::runningAsRoot())
        QSKIP("a file of another user needs root to make");

    QVERIFY(writeFile(path(Slot), saveBytes(4096, 3)));
    QVERIFY(QDir().mkdir(folderPath()));
    const pid_t writer = writerLives ? ::getppid() : deadProcess();
    const QString name
        = QString(shape).replace(QStringLiteral("%1"), slot).replace(QStringLiteral("%2"), QString::number(writer));
    const QString leftover = folderPath() + QLatin1Char('/') + name;
    const QString target = path(QStringLiteral("target"));
    if (isLink) {
        QVERIFY(writeFile(target, "a link's target"));
        QVERIFY(QFile::link(target, leftover));
    } else {
        QVERIFY(writeFile(leftover, "part of a copy"));
    }
    const std::time_t mtime = std::time(nullptr) - ageMinutes * 60;
    const timespec stamps[2] = {{mtime, 0}, {mtime, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(leftover).constData(), stamps, AT_SYMLINK_NOFOLLOW) == 0);
    if (othersFile)
        QVERIFY(testsupport::giveToChildUser(leftover));

    (void)makeBackupCopy("konung3.sa3", openSlot().get(), CopyTime);

    QCOMPARE(QFileInfo(leftover).isSymLink() || QFileInfo::exists(leftover), !removed);
    QVERIFY2(copies().contains(FirstName), "no copy made");
    if (isLink)
        QCOMPARE(readFile(target), QByteArray("a link's target"));
}

// Two instances of the program save the same slots in the same second:
// each copy keeps a name of its own.
void TestBackupCopies::twoProcessesInOneSecondKeepBothCopies()
{
    constexpr int Slots = 20;
    QList<QByteArray> contents;
    for (int i = 0; i < Slots; ++i) {
        contents << saveBytes(8192, quint32(100 + i));
        QVERIFY(writeFile(path(QStringLiteral("slot%1").arg(i)), contents.last()));
    }
    // Both begin when the write end closes, once both wait for it.
    int start[2];
    QVERIFY(::pipe2(start, O_CLOEXEC) == 0);
    std::vector<std::unique_ptr<testsupport::ChildProcess>> children;
    for (int k = 0; k < 2; ++k)
        children.push_back(std::make_unique<testsupport::ChildProcess>(
            CopySlots, m_game->path(), std::vector<testsupport::JobArgument>{start[0], Slots},
            testsupport::ChildUser::This, std::vector<int>{start[0]}));
    for (const auto &child : children)
        QVERIFY(child->waitUntilReady());
    ::close(start[0]);
    ::close(start[1]);
    for (const auto &child : children) {
        const testsupport::ChildOutcome outcome = child->finish();
        QVERIFY2(outcome.kind == testsupport::ChildOutcome::Returned, qPrintable(testsupport::describe(outcome)));
    }

    QStringList expected;
    for (int i = 0; i < Slots; ++i) {
        const QString name = QStringLiteral("slot%1.2026-12-14_09-30-12").arg(i);
        expected << name << name + QStringLiteral("-02");
        QVERIFY2(readFile(folderPath() + QLatin1Char('/') + name) == contents[i], qPrintable(name));
        QVERIFY2(readFile(folderPath() + QLatin1Char('/') + name + QStringLiteral("-02")) == contents[i],
                 qPrintable(name));
    }
    expected.sort();
    QCOMPARE(copies(), expected);
}

void TestBackupCopies::sizeBound_data()
{
    QTest::addColumn<SizedAction>("action");
    QTest::addColumn<qint64>("size"); // of the slot file, or of the copy restored
    QTest::addColumn<QString>("raised");
    constexpr qint64 Bound = qint64(64) << 20;
    QTest::newRow("show, at the bound") << SizedAction::Show << Bound << "";
    QTest::newRow("show, a byte beyond") << SizedAction::Show << Bound + 1 << "File too large";
    QTest::newRow("save, a byte beyond") << SizedAction::Save << Bound + 1 << "File too large";
    QTest::newRow("copy, at the bound") << SizedAction::Copy << Bound << "";
    QTest::newRow("copy, a byte beyond") << SizedAction::Copy << Bound + 1 << "File too large";
    QTest::newRow("copy, 4 GiB") << SizedAction::Copy << (qint64(4) << 30) << "File too large";
    QTest::newRow("restore over a slot a byte beyond") << SizedAction::RestoreOver << Bound + 1 << "File too large";
    QTest::newRow("restore of a copy a byte beyond") << SizedAction::RestoreFrom << Bound + 1 << "File too large";
}

// One bound for every slot file, whichever action opens it, and a refusal
// that says it is the size: nothing written, no copy made.
void TestBackupCopies::sizeBound()
{
    QFETCH(SizedAction, action);
    QFETCH(qint64, size);
    QFETCH(QString, raised);

    // Sparse: the bound costs no disk.
    const auto makeSized = [](const QString &file, qint64 length, const QByteArray &head) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(head) == head.size() && out.resize(length);
    };
    const QByteArray head = saveBytes(testsupport::FullSize, 3);
    const qint64 slotSize = action == SizedAction::RestoreFrom ? head.size() : size;
    QVERIFY(makeSized(path(Slot), slotSize, head));
    const QString copyName = QStringLiteral("konung3.sa3.2026-12-01_08-00-00");
    if (action == SizedAction::RestoreOver || action == SizedAction::RestoreFrom) {
        QVERIFY(QDir().mkpath(folderPath()));
        QVERIFY(makeSized(folderPath() + QLatin1Char('/') + copyName,
                          action == SizedAction::RestoreFrom ? size : head.size(),
                          saveBytes(testsupport::FullSize, 4)));
    }
    const QStringList before = copies();

    QString said;
    try {
        switch (action) {
        case SizedAction::Show: (void)readMember("konung3.sa3", 1); break;
        case SizedAction::Save: {
            SaveBackups run;
            (void)writeMember(
                "konung3.sa3", 1, [](std::string_view) { return 77; }, run);
            break;
        }
        case SizedAction::Copy:
            (void)makeBackupCopy("konung3.sa3", openRegularFile("konung3.sa3", O_RDONLY).get(), CopyTime);
            break;
        case SizedAction::RestoreOver:
        case SizedAction::RestoreFrom: {
            const std::vector<BackupCopy> listed = listBackupCopies("konung3.sa3");
            QCOMPARE(listed.size(), std::size_t(1));
            (void)restoreBackupCopy("konung3.sa3", listed.front(), CopyTime);
            break;
        }
        }
    } catch (const std::exception &error) {
        said = QString::fromUtf8(error.what());
    }
    QCOMPARE(said, raised);
    QCOMPARE(QFileInfo(path(Slot)).size(), slotSize);
    if (!raised.isEmpty()) {
        QCOMPARE(copies(), before);
        QVERIFY2(!QFileInfo::exists(stateHome()), "a copy went to the state folder");
    } else if (action == SizedAction::Copy) {
        QCOMPARE(copies(), QStringList{FirstName});
        QCOMPARE(QFileInfo(folderPath() + QLatin1Char('/') + FirstName).size(), size);
    }
}

// Both places, strays of every kind among the copies, and another slot's.
void TestBackupCopies::copiesListedNewestFirst()
{
    QVERIFY(writeFile(path(Slot), saveBytes(4096, 3)));
    const QString state = stateFolder();
    QVERIFY(QDir().mkpath(state));
    // Each long enough to hold the hero's record.
    const QByteArray hero = saveBytes(1136918, 5);
    QVERIFY(seedCopy(QStringLiteral("konung3.sa3.2026-12-01_08-00-00"), hero));
    QVERIFY(seedCopy(QStringLiteral("konung3.sa3.2026-12-03_10-15-30-02"), hero));
    QVERIFY(seedCopy(QStringLiteral("konung3.sa3.2026-12-03_10-15-30"), hero));
    QVERIFY(writeFile(state + QStringLiteral("/konung3.sa3.2026-12-02_23-59-59"), hero));
    QVERIFY(writeFile(state + QStringLiteral("/konung3.sa3.2026-12-03_10-15-30"), hero));
    // None of these is a copy of the slot file.
    QVERIFY(seedCopy(QStringLiteral("konung3.sa4.2026-12-05_00-00-00")));
    QVERIFY(seedCopy(QStringLiteral("konung3.sa3.2026-12-05")));
    QVERIFY(seedCopy(QStringLiteral(".konung3.sa3.partial-1-0")));
    QVERIFY(QDir().mkdir(folderPath() + QStringLiteral("/konung3.sa3.2026-12-06_00-00-00")));
    QVERIFY(QFile::link(path(Slot), folderPath() + QStringLiteral("/konung3.sa3.2026-12-07_00-00-00")));
    QVERIFY(
        ::mkfifo(QFile::encodeName(folderPath() + QStringLiteral("/konung3.sa3.2026-12-08_00-00-00")).constData(), 0644)
        == 0);

    const std::vector<BackupCopy> listed = listBackupCopies("konung3.sa3");
    QStringList seen;
    for (const BackupCopy &copy : listed) {
        char time[32] = {};
        std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &copy.made);
        seen << QStringLiteral("%1 %2 %3")
                    .arg(copy.inStateFolder ? "state" : "game", QString::fromStdString(copy.name),
                         QString::fromLatin1(time));
        const QString folder = copy.inStateFolder ? state : shownGameCopies();
        QCOMPARE(QString::fromStdString(copy.path()), folder + QLatin1Char('/') + QString::fromStdString(copy.name));
    }
    QCOMPARE(seen,
             (QStringList{
                 "game konung3.sa3.2026-12-03_10-15-30-02 2026-12-03 10:15:30",
                 "game konung3.sa3.2026-12-03_10-15-30 2026-12-03 10:15:30",
                 "state konung3.sa3.2026-12-03_10-15-30 2026-12-03 10:15:30",
                 "state konung3.sa3.2026-12-02_23-59-59 2026-12-02 23:59:59",
                 "game konung3.sa3.2026-12-01_08-00-00 2026-12-01 08:00:00",
             }));

    // A folder of copies that is a link is none of ours; nothing is made.
    QVERIFY(QDir(folderPath()).removeRecursively());
    QVERIFY(QFile::link(state, folderPath()));
    QCOMPARE(listBackupCopies("konung3.sa3").size(), std::size_t(2));
    QVERIFY(QFile::remove(folderPath()));
    QVERIFY(QDir(stateHome()).removeRecursively());
    QVERIFY(listBackupCopies("konung3.sa3").empty());
    QVERIFY2(!QFileInfo::exists(folderPath()) && !QFileInfo::exists(stateHome()), "listing made a folder");
}

namespace {

// A user the password database does not know.
constexpr uid_t HomelessUser = 4242424;

// A copy of the slot file made by that user, with no HOME nor state folder
// set: the copy's path, or the BackupError's message.
const testsupport::ChildJob CopyWithoutAHome("copy without a home", [](const testsupport::JobArguments &) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(HomelessUser) != 0 || ::setuid(HomelessUser) != 0)
        throw std::runtime_error("the job cannot become the user without a home");
    ::unsetenv("HOME");
    ::unsetenv("XDG_STATE_HOME");
    try {
        return testsupport::JobAnswer(
            1, makeBackupCopy("konung3.sa3", openRegularFile("konung3.sa3", O_RDONLY).get(), CopyTime).path());
    } catch (const BackupError &error) {
        return testsupport::JobAnswer(0, error.what());
    }
});

} // namespace

// A user without a home folder has no state folder: a copy the game folder
// cannot take is refused, and the error names the place tried by its
// absolute path; nothing goes to a folder relative to the game folder.
void TestBackupCopies::copyRefusedWithoutAHome()
{
    if (!testsupport::runningAsRoot())
        QSKIP("a run as a user without a home needs root to start");
    if (::getpwuid(HomelessUser))
        QSKIP("the password database knows the user meant to be unknown");
    QVERIFY(writeFile(path(Slot), saveBytes(4096, 3)));
    QVERIFY(setMode(path(Slot), 0644));
    QVERIFY(setMode(m_game->path(), 0755));
    QVERIFY(setMode(m_state->path(), 0777));
    const testsupport::ChildOutcome outcome = testsupport::runInChild(CopyWithoutAHome, m_game->path());
    QCOMPARE(testsupport::describe(outcome), QStringLiteral("returned 0"));
    QCOMPARE(QString::fromStdString(outcome.message), QStringLiteral("Unable to write to ") + shownPath(FirstName));
    QCOMPARE(snapshotOf(m_game->path()),
             QStringList{path(Slot) + QLatin1Char(' ')
                         + QString::fromLatin1(
                             QCryptographicHash::hash(readFile(path(Slot)), QCryptographicHash::Sha1).toHex())});
}

using CopySizes = QList<QPair<QString, qint64>>;

void TestBackupCopies::copiesOffered_data()
{
    QTest::addColumn<int>("party");        // the slot file's party size byte
    QTest::addColumn<CopySizes>("seeded"); // the time in each copy's name, its length
    QTest::addColumn<QStringList>("listed");

    // Every field of member k lies before 1136790 + 1024 * k + 128.
    const qint64 hero = 1136918;
    const qint64 three = 1138966;
    const qint64 six = 1142038;
    QTest::newRow("the party's records, no byte less")
        << 3
        << CopySizes{{"2026-12-01_08-00-00", three}, {"2026-12-02_08-00-00", three - 1}, {"2026-12-03_08-00-00", 0}}
        << QStringList{"2026-12-01_08-00-00"};
    QTest::newRow("a party of six") << 6 << CopySizes{{"2026-12-01_08-00-00", six - 1}, {"2026-12-02_08-00-00", six}}
                                    << QStringList{"2026-12-02_08-00-00"};
    QTest::newRow("a party size of 0 counts the hero")
        << 0 << CopySizes{{"2026-12-01_08-00-00", hero}, {"2026-12-02_08-00-00", hero - 1}}
        << QStringList{"2026-12-01_08-00-00"};
    QTest::newRow("a party size beyond six counts the hero")
        << 200 << CopySizes{{"2026-12-01_08-00-00", hero}, {"2026-12-02_08-00-00", hero - 1}}
        << QStringList{"2026-12-01_08-00-00"};
    // Named for a later time (a clock once set ahead) or for none a clock
    // shows: after every copy of the past, by name.
    QTest::newRow("the past first, then later and impossible times")
        << 1
        << CopySizes{{"2099-01-01_00-00-00", hero},
                     {"2026-13-45_25-61-61", hero},
                     {"2026-02-30_12-00-00", hero},
                     {"2026-12-01_08-00-00", hero},
                     {"2026-12-03_10-15-30", hero}}
        << QStringList{"2026-12-03_10-15-30", "2026-12-01_08-00-00", "2099-01-01_00-00-00", "2026-13-45_25-61-61",
                       "2026-02-30_12-00-00"};
}

// What a restore offers: copies that hold the slot file's party, and the
// history before the ones a clock could not have named.
void TestBackupCopies::copiesOffered()
{
    QFETCH(int, party);
    QFETCH(CopySizes, seeded);
    QFETCH(QStringList, listed);

    QByteArray slot = saveBytes(testsupport::FullSize, 3);
    slot[285805] = static_cast<char>(party);
    QVERIFY(writeFile(path(Slot), slot));
    for (const auto &[time, size] : seeded)
        QVERIFY(seedCopy(Slot + QLatin1Char('.') + time, saveBytes(size, 4)));

    QStringList names;
    for (const BackupCopy &copy : listBackupCopies("konung3.sa3"))
        names << QString::fromStdString(copy.name).mid(Slot.size() + 1);
    QCOMPARE(names, listed);
}

QTEST_GUILESS_MAIN(TestBackupCopies)
#include "tst_backupcopies.moc"
