// The save-game library when the system fails it, without any window: one
// chosen system call of a read or a save fails, comes back short, or kills
// the process (syscalls.cpp intercepts them). A failure must be raised with
// its message and leave no descriptor open; whatever happens, the file
// keeps its length and each member is all old or all new, and a member
// that is new has a copy of the file as it was before. A restore of a
// copy leaves the file all old or all the copy, whatever call fails.

// lib
#include "backupfolders.h"
#include "childjob.h"
#include "currentfolder.h"
#include "environment.h"
#include "fieldvalue.h"
#include "ioerror.h"
#include "memberfile.h"
#include "restorecopy.h"
#include "savefixture.h"
#include "syscalls.h"

// Qt
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

// POSIX
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

const QString Save = QStringLiteral("konung3.sa5");
// The argument that makes the test's executable a restore killed at a call.
constexpr int Member = 2;

// Every member's 42 fields hold the low bits of one number: `seed + member`.
QByteArray consistentSave(int seed)
{
    QByteArray bytes = saveBytes(FullSize, static_cast<quint32>(seed));
    putByte(bytes, PartySize, 6);
    for (int member = 0; member < 6; ++member) {
        for (const Field &f : Fields)
            putValue(bytes, member, f, seed + member);
    }
    return bytes;
}

// The number a member's fields all come from, or none when they are mixed.
std::optional<int> memberNumber(const QByteArray &bytes, int member)
{
    const int word = valueAt(bytes, member, field("ZOLOTO"));
    for (const Field &f : Fields) {
        if (valueAt(bytes, member, f) != (f.bits == 16 ? word : word & 0xFF))
            return std::nullopt;
    }
    return word;
}

// Descriptors of this process that are open on the file.
int descriptorsOn(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) == target)
            ++count;
    }
    return count;
}

savegame::SaveOutcome saveNumber(int number, savegame::SaveBackups &copies)
{
    return savegame::writeMember(
        Save.toStdString(), Member, [number](std::string_view) { return number; }, copies);
}

// A game folder that is the current directory, with the save in it, and a
// state folder of its own for copies that cannot go into it.
struct GameFolder
{
    QTemporaryDir game;
    QTemporaryDir state;
    QByteArray before = consistentSave(1000);
    testsupport::CurrentFolderScope inGame{game.path()};
    testsupport::EnvironmentScope environment;

    GameFolder()
    {
        environment.set("XDG_STATE_HOME", QFile::encodeName(state.path()));
        writeFile(Save, before);
    }

    [[nodiscard]] QByteArray bytes() const { return readFile(Save); }
    // Every copy of the save in either folder of copies; the hidden
    // temporaries a copy is first written under are no copies yet.
    [[nodiscard]] QStringList copies() const
    {
        QStringList found;
        for (const QString &folder : {game.filePath(testsupport::BackupFolderName),
                                      testsupport::stateBackupFolder(state.path(), game.path())}) {
            for (const QString &name : testsupport::backupFolderEntries(folder)) {
                if (name.startsWith(Save + QLatin1Char('.')))
                    found << folder + QLatin1Char('/') + name;
            }
        }
        return found;
    }
    // The file's length is kept, every member is old or new, and where the
    // saved member is new a copy holds the file as it was.
    void verifyWhole(int newNumber) const
    {
        const QByteArray after = bytes();
        QCOMPARE(after.size(), before.size());
        for (int member = 0; member < 6; ++member) {
            const std::optional<int> number = memberNumber(after, member);
            QVERIFY2(number, qPrintable(QStringLiteral("member %1 is mixed").arg(member)));
            if (member != Member)
                QCOMPARE(*number, 1000 + member);
        }
        QByteArray rest = after;
        for (const Field &f : Fields)
            putValue(rest, Member, f, 1000 + Member);
        QVERIFY2(firstDifference(rest, before).isEmpty(), "a byte outside the member's fields changed");
        const bool isNew = *memberNumber(after, Member) == newNumber;
        const QStringList made = copies();
        if (isNew)
            QVERIFY2(!made.isEmpty(), "the member is new but there is no copy of the file before");
        for (const QString &copy : made)
            QVERIFY2(readFile(copy) == before, qPrintable(copy + QStringLiteral(" is no whole copy")));
    }
};

// The calls one complete first save of a run makes, in order.
std::vector<std::string> callsOfOneSave()
{
    GameFolder folder;
    savegame::SaveBackups copies;
    syscalls::arm({});
    (void)saveNumber(2000, copies);
    syscalls::disarm();
    return syscalls::recorded();
}

// The save's bytes under a new file put in its place: what was looked at
// before the open is no longer what the name leads to.
void replaceTheSaveByItsCopy()
{
    writeFile(QStringLiteral("copy"), readFile(Save));
    ::rename("copy", Save.toLocal8Bit().constData());
}

QString raisedBy(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

// A save of a run in the child's game folder, killed by the call given
// (counted as the rows count them): it never answers.
const testsupport::ChildJob KilledSave("killed save", [](const testsupport::JobArguments &arguments) {
    ::alarm(20);
    savegame::SaveBackups copies;
    syscalls::arm({.at = int(arguments.number(0)), .kill = true});
    (void)raisedBy([&] { (void)saveNumber(2000, copies); });
    return 0;
});

// Saves the six members over and over, each time with new numbers from the
// one given on, until it is killed.
const testsupport::ChildJob EndlessSaves("endless saves", [](const testsupport::JobArguments &arguments) {
    ::alarm(20);
    savegame::SaveBackups copies;
    testsupport::tellReady();
    for (int number = int(arguments.number(0));; ++number) {
        const int member = number % 6;
        (void)savegame::writeMember(
            Save.toStdString(), member, [number](std::string_view) { return number; }, copies);
    }
    return 0;
});

// A restore in the child's game folder, killed by the call given: it never
// answers.
const testsupport::ChildJob KilledRestore("killed restore", [](const testsupport::JobArguments &arguments) {
    ::alarm(20);
    const std::vector<savegame::BackupCopy> copies = savegame::listBackupCopies(Save.toStdString());
    if (copies.size() != 1)
        return 3;
    syscalls::arm({.at = int(arguments.number(0)), .kill = true});
    (void)raisedBy([&] { (void)savegame::restoreBackupCopy(Save.toStdString(), copies.front(), std::time(nullptr)); });
    return 0;
});

} // namespace

namespace {

// A copy of the save, shorter than it and still holding its party of six,
// to be restored: the restore both writes and cuts the file.
struct RestoreFolder : GameFolder
{
    QByteArray copy = consistentSave(4000);
    std::optional<savegame::BackupCopy> listed;

    RestoreFolder()
    {
        before += saveBytes(8192, 5);
        writeFile(Save, before);
        // A mode of its own, which the restored file must keep.
        ::chmod(Save.toLocal8Bit().constData(), 0640);
        QDir(game.path()).mkdir(testsupport::BackupFolderName);
        writeFile(game.filePath(testsupport::BackupFolderName + QStringLiteral("/konung3.sa5.2026-12-01_08-00-00")),
                  copy);
        const std::vector<savegame::BackupCopy> copies = savegame::listBackupCopies(Save.toStdString());
        if (copies.size() == 1)
            listed = copies.front();
    }

    QString restore() const
    {
        return raisedBy([&] { (void)savegame::restoreBackupCopy(Save.toStdString(), *listed, std::time(nullptr)); });
    }
};

// The calls one complete restore makes, in order.
std::vector<std::string> callsOfOneRestore()
{
    RestoreFolder folder;
    if (!folder.listed)
        return {};
    syscalls::arm({});
    (void)folder.restore();
    syscalls::disarm();
    return syscalls::recorded();
}

} // namespace

Q_DECLARE_METATYPE(syscalls::Plan)

class TestFaults : public QObject
{
    Q_OBJECT

public:
    static void initMain() { testsupport::runChildJobIfAsked<QCoreApplication>(); }

private slots:
    void initTestCase();

    void failedRead_data();
    void failedRead();
    void failedSave_data();
    void failedSave();
    void failureAtEveryCallOfASave_data();
    void failureAtEveryCallOfASave();
    void killAtEveryCallOfASave_data();
    void killAtEveryCallOfASave();
    void killsAtRandomMomentsLeaveNoMixedMember();
    void shortReadsAreCompleted();
    void shortWritesAreCompleted();
    void copyNamedWithoutRenameNoReplace_data();
    void copyNamedWithoutRenameNoReplace();
    void failedRestore_data();
    void failedRestore();
    void failureAtEveryCallOfARestore_data();
    void failureAtEveryCallOfARestore();
    void killAtEveryCallOfARestore_data();
    void killAtEveryCallOfARestore();
};

void TestFaults::initTestCase()
{
    // The interception must work, or every row below would pass unfailed.
    syscalls::arm({1, "openat", EXDEV});
    const int fd = ::openat(AT_FDCWD, "/dev/null", O_RDONLY);
    const int err = errno;
    syscalls::disarm();
    QVERIFY2(fd < 0 && err == EXDEV, "openat is not intercepted");
}

void TestFaults::failedRead_data()
{
    QTest::addColumn<int>("member"); // -1: the party size
    QTest::addColumn<syscalls::Plan>("plan");
    QTest::addColumn<QString>("message");
    QTest::newRow("party size: open denied")
        << -1 << syscalls::Plan{.at = 1, .only = "openat", .err = EACCES} << "File access denied";
    QTest::newRow("party size: no descriptor left")
        << -1 << syscalls::Plan{.at = 1, .only = "openat", .err = EMFILE} << "Too many open files";
    QTest::newRow("party size: read I/O error")
        << -1 << syscalls::Plan{.at = 1, .only = "pread", .err = EIO} << "I/O error 5";
    QTest::newRow("hero: open I/O error")
        << 0 << syscalls::Plan{.at = 1, .only = "openat", .err = EIO} << "I/O error 5";
    QTest::newRow("hero: status unknown") << 0 << syscalls::Plan{.at = 1, .only = "fstat", .err = EIO} << "I/O error 5";
    QTest::newRow("hero: not looked at") << 0 << syscalls::Plan{.at = 1, .only = "fstatat", .err = EIO}
                                         << "I/O error 5";
    QTest::newRow("hero: another file put in its place before the open")
        << 0 << syscalls::Plan{.at = 1, .only = "openat", .action = replaceTheSaveByItsCopy} << "File access denied";
    QTest::newRow("fighter 6: read I/O error")
        << 5 << syscalls::Plan{.at = 1, .only = "pread", .err = EIO} << "I/O error 5";
}

void TestFaults::failedRead()
{
    QFETCH(int, member);
    QFETCH(syscalls::Plan, plan);
    QFETCH(QString, message);

    GameFolder folder;
    syscalls::arm(plan);
    const QString raised = raisedBy([&] {
        if (member < 0)
            (void)savegame::readPartySize(Save.toStdString());
        else
            (void)savegame::readMember(Save.toStdString(), member);
    });
    syscalls::disarm();
    QVERIFY(syscalls::struck());
    QCOMPARE(raised, message);
    QCOMPARE(descriptorsOn(Save), 0);
    QCOMPARE(folder.bytes(), folder.before);
}

namespace {

void renameAnotherFileOverTheSave()
{
    writeFile(QStringLiteral("other"), consistentSave(3000));
    ::rename("other", Save.toLocal8Bit().constData());
}

void cutTheSaveShort()
{
    QFile(Save).resize(base(Member) + 100);
}

} // namespace

void TestFaults::failedSave_data()
{
    QTest::addColumn<bool>("firstOfTheRun"); // the save that copies the file first
    QTest::addColumn<syscalls::Plan>("plan");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("length"); // the file's length afterwards
    QTest::addColumn<int>("number");    // what the saved member holds afterwards

    const qint64 whole = FullSize;
    const int old = 1000 + Member;
    QTest::newRow("open denied") << true << syscalls::Plan{.at = 1, .only = "openat", .err = EACCES}
                                 << "File access denied" << whole << old;
    QTest::newRow("read I/O error") << true << syscalls::Plan{.at = 1, .only = "pread", .err = EIO} << "I/O error 5"
                                    << whole << old;
    QTest::newRow("disk full at the write")
        << false << syscalls::Plan{.at = 1, .only = "pwrite", .err = ENOSPC} << "Disk full" << whole << old;
    QTest::newRow("I/O error at the write")
        << false << syscalls::Plan{.at = 1, .only = "pwrite", .err = EIO} << "I/O error 5" << whole << old;
    QTest::newRow("write cut short, then disk full")
        << false << syscalls::Plan{.at = 2, .only = "pwrite", .err = ENOSPC, .shortenEarlier = true} << "Disk full"
        << whole << old;
    QTest::newRow("data flush I/O error")
        << false << syscalls::Plan{.at = 1, .only = "fdatasync", .err = EIO} << "I/O error 5" << whole << 2000;
    QTest::newRow("data flush finds the disk full")
        << false << syscalls::Plan{.at = 1, .only = "fdatasync", .err = ENOSPC} << "Disk full" << whole << 2000;
    QTest::newRow("renamed over during the save")
        << false << syscalls::Plan{.at = 1, .only = "fdatasync", .action = renameAnotherFileOverTheSave}
        << Save + QStringLiteral(" was replaced by another program while it was being saved") << whole << -1;
    // After the read and before the write: the check of the length.
    QTest::newRow("cut short during the save")
        << false << syscalls::Plan{.at = 2, .only = "fstat", .action = cutTheSaveShort} << "Read beyond end of file"
        << base(Member) + 100 << -1;
}

void TestFaults::failedSave()
{
    QFETCH(bool, firstOfTheRun);
    QFETCH(syscalls::Plan, plan);
    QFETCH(QString, message);
    QFETCH(qint64, length);
    QFETCH(int, number);

    GameFolder folder;
    savegame::SaveBackups copies;
    if (!firstOfTheRun) {
        // Copied by an earlier save of this run; the failure strikes the
        // calls of the save itself.
        QCOMPARE(saveNumber(1500, copies), savegame::SaveOutcome::Written);
        writeFile(Save, folder.before);
    }
    syscalls::arm(plan);
    QString raised;
    raised = raisedBy([&] { (void)saveNumber(2000, copies); });
    syscalls::disarm();
    QVERIFY(syscalls::struck());
    QCOMPARE(raised, message);
    QCOMPARE(descriptorsOn(Save), 0);
    const QByteArray after = folder.bytes();
    QCOMPARE(after.size(), length);
    if (number > 0) {
        folder.verifyWhole(2000);
        QCOMPARE(memberNumber(after, Member), std::optional<int>(number));
    }
}

void TestFaults::failureAtEveryCallOfASave_data()
{
    QTest::addColumn<int>("call");
    const std::vector<std::string> calls = callsOfOneSave();
    QVERIFY(!calls.empty());
    for (std::size_t i = 0; i < calls.size(); ++i)
        QTest::addRow("call %zu, %s", i + 1, calls[i].c_str()) << int(i + 1);
}

void TestFaults::failureAtEveryCallOfASave()
{
    QFETCH(int, call);

    GameFolder folder;
    savegame::SaveBackups copies;
    syscalls::arm({.at = call, .err = EIO});
    (void)raisedBy([&] { (void)saveNumber(2000, copies); });
    syscalls::disarm();
    QVERIFY(syscalls::struck());
    QCOMPARE(descriptorsOn(Save), 0);
    folder.verifyWhole(2000);
    if (QTest::currentTestFailed())
        return;

    // The program goes on: the next save completes.
    QCOMPARE(raisedBy([&] { (void)saveNumber(2000, copies); }), QString());
    QCOMPARE(memberNumber(folder.bytes(), Member), std::optional<int>(2000));
    folder.verifyWhole(2000);
}

void TestFaults::killAtEveryCallOfASave_data()
{
    failureAtEveryCallOfASave_data();
}

void TestFaults::killAtEveryCallOfASave()
{
    QFETCH(int, call);

    GameFolder folder;
    testsupport::ChildProcess child(KilledSave, folder.game.path(), {call});
    const testsupport::ChildOutcome outcome = child.finish();
    QVERIFY2(WIFSIGNALED(child.status()) && WTERMSIG(child.status()) == SIGKILL,
             qPrintable(QStringLiteral("the child was not killed in the save: ") + testsupport::describe(outcome)));
    folder.verifyWhole(2000);
}

void TestFaults::killsAtRandomMomentsLeaveNoMixedMember()
{
    // A run that saves the six members over and over, each time with new
    // numbers, killed after a random moment: 300 runs.
    GameFolder folder;
    // Moments up to three times as long as a run's first save, copy
    // included, so that kills fall into copies, writes and flushes alike.
    QElapsedTimer clock;
    clock.start();
    {
        savegame::SaveBackups copies;
        QCOMPARE(saveNumber(1500, copies), savegame::SaveOutcome::Written);
    }
    QVERIFY(writeFile(Save, folder.before));
    const auto span = static_cast<quint32>(std::max<qint64>(3 * clock.nsecsElapsed() / 1000, 2000));
    QRandomGenerator random(20261214);
    int leftNew = 0;
    for (int run = 0; run < 300; ++run) {
        testsupport::ChildProcess child(EndlessSaves, folder.game.path(), {5000 + run * 1000});
        // The moment counts from the first save, not from the child's start.
        if (!child.waitUntilReady())
            QFAIL(qPrintable(testsupport::describe(child.finish())));
        ::usleep(random.bounded(span));
        child.kill();
        const testsupport::ChildOutcome outcome = child.finish();
        QVERIFY2(WIFSIGNALED(child.status()) && WTERMSIG(child.status()) == SIGKILL,
                 qPrintable(testsupport::describe(outcome)));

        const QByteArray after = folder.bytes();
        QCOMPARE(after.size(), folder.before.size());
        for (int member = 0; member < 6; ++member) {
            const std::optional<int> number = memberNumber(after, member);
            QVERIFY2(number, qPrintable(QStringLiteral("run %1 left member %2 mixed").arg(run).arg(member)));
            leftNew += *number != 1000 + member;
        }
    }
    // Kills that always came before the first write would prove nothing.
    QVERIFY2(leftNew > 0, "no run got as far as a write");
}

// Every read comes back short: the library reads on until it has all.
void TestFaults::shortReadsAreCompleted()
{
    GameFolder folder;
    syscalls::arm({.at = -1, .only = "pread", .shorten = true});
    const savegame::MemberFields shown = savegame::readMember(Save.toStdString(), 4);
    syscalls::disarm();
    QVERIFY(syscalls::struck());
    QCOMPARE(shown.valueOf("ZOLOTO"), 1004);
    QCOMPARE(shown.valueOf("BRONYA"), 1004 & 0xFF);
}

// Every write of a save comes back short, after the run's copy was made.
void TestFaults::shortWritesAreCompleted()
{
    GameFolder folder;
    savegame::SaveBackups copies;
    QCOMPARE(saveNumber(1500, copies), savegame::SaveOutcome::Written);
    syscalls::arm({.at = -1, .only = "pwrite", .shorten = true});
    QCOMPARE(saveNumber(2000, copies), savegame::SaveOutcome::Written);
    syscalls::disarm();
    QVERIFY(syscalls::struck());
    QCOMPARE(memberNumber(folder.bytes(), Member), std::optional<int>(2000));
}

// A file system or kernel that does not know renameat2's "no replace":
// the copy still gets its name, by a second link, and no temporary stays.
void TestFaults::copyNamedWithoutRenameNoReplace_data()
{
    QTest::addColumn<int>("err");
    QTest::newRow("flag unknown to the file system") << EINVAL;
    QTest::newRow("call unknown to the kernel") << ENOSYS;
}

void TestFaults::copyNamedWithoutRenameNoReplace()
{
    QFETCH(int, err);

    GameFolder folder;
    savegame::SaveBackups copies;
    syscalls::arm({.at = -1, .only = "renameat2", .err = err});
    const QString raised = raisedBy([&] { (void)saveNumber(2000, copies); });
    syscalls::disarm();
    QVERIFY(syscalls::struck());
    QCOMPARE(raised, QString());
    QCOMPARE(memberNumber(folder.bytes(), Member), std::optional<int>(2000));
    const QStringList made = folder.copies();
    QCOMPARE(made.size(), 1);
    QCOMPARE(readFile(made.first()), folder.before);
    const QStringList entries = testsupport::backupFolderEntries(folder.game.filePath(testsupport::BackupFolderName));
    QCOMPARE(entries, QStringList{QFileInfo(made.first()).fileName()});
}

void TestFaults::failedRestore_data()
{
    QTest::addColumn<syscalls::Plan>("plan");
    QTest::addColumn<QString>("message");
    // The last of each is the restore's own, of the new file it puts in the
    // slot file's place; the copy made first makes others before.
    const std::vector<std::string> calls = callsOfOneRestore();
    const auto last = [&](const char *name) { return int(std::count(calls.begin(), calls.end(), name)); };
    QTest::newRow("the disk fills with the copy's bytes")
        << syscalls::Plan{.at = last("pwrite"), .only = "pwrite", .err = ENOSPC} << "Disk full";
    QTest::newRow("the new file cannot be cut to the copy's length")
        << syscalls::Plan{.at = last("ftruncate"), .only = "ftruncate", .err = EIO} << "I/O error 5";
    // The last flush is the folder's, after the rename.
    QTest::newRow("flush of the new file fails")
        << syscalls::Plan{.at = last("fsync") - 1, .only = "fsync", .err = EIO} << "I/O error 5";
    QTest::newRow("the slot file's place cannot be taken")
        << syscalls::Plan{.at = 1, .only = "renameat", .err = EIO} << "I/O error 5";
}

void TestFaults::failedRestore()
{
    QFETCH(syscalls::Plan, plan);
    QFETCH(QString, message);

    RestoreFolder folder;
    QVERIFY(folder.listed);
    syscalls::arm(plan);
    const QString raised = folder.restore();
    syscalls::disarm();
    QVERIFY(syscalls::struck());
    QCOMPARE(raised, message);
    QCOMPARE(descriptorsOn(Save), 0);
    const QByteArray after = folder.bytes();
    QVERIFY2(after == folder.before, qPrintable(firstDifference(after, folder.before)));
    // The copy of the file made first holds it as it is.
    QCOMPARE(folder.copies().size(), 2);
    for (const QString &copy : folder.copies())
        QVERIFY2(readFile(copy) == folder.before || readFile(copy) == folder.copy, qPrintable(copy));
}

void TestFaults::failureAtEveryCallOfARestore_data()
{
    QTest::addColumn<int>("call");
    const std::vector<std::string> calls = callsOfOneRestore();
    QVERIFY(!calls.empty());
    for (std::size_t i = 0; i < calls.size(); ++i)
        QTest::addRow("call %zu, %s", i + 1, calls[i].c_str()) << int(i + 1);
}

void TestFaults::failureAtEveryCallOfARestore()
{
    QFETCH(int, call);

    RestoreFolder folder;
    QVERIFY(folder.listed);
    syscalls::arm({.at = call, .err = EIO});
    const QString raised = folder.restore();
    syscalls::disarm();
    QVERIFY(syscalls::struck());
    QCOMPARE(descriptorsOn(Save), 0);
    const QByteArray after = folder.bytes();
    QVERIFY2(
        after == folder.before || after == folder.copy,
        qPrintable(QStringLiteral("the file is neither old nor the copy: ") + firstDifference(after, folder.copy)));
    if (raised.isEmpty())
        QVERIFY2(after == folder.copy, "a restore reported as done left the old file");
    // Whatever holds the copy's bytes now, the old ones are in a copy.
    if (after == folder.copy) {
        bool kept = false;
        for (const QString &copy : folder.copies())
            kept = kept || readFile(copy) == folder.before;
        QVERIFY2(kept, "the file was restored without a copy of what it held");
    }
}

void TestFaults::killAtEveryCallOfARestore_data()
{
    failureAtEveryCallOfARestore_data();
}

// The restore runs in a child of its own, which kills itself at the call. The slot
// file holds every byte it held or every byte of the copy, with its mode,
// and a restore after it removes what the killed one left.
void TestFaults::killAtEveryCallOfARestore()
{
    QFETCH(int, call);

    RestoreFolder folder;
    QVERIFY(folder.listed);
    struct stat before = {};
    QVERIFY(::stat(Save.toLocal8Bit().constData(), &before) == 0);
    testsupport::ChildProcess child(KilledRestore, folder.game.path(), {call});
    const testsupport::ChildOutcome outcome = child.finish();
    QVERIFY2(WIFSIGNALED(child.status()) && WTERMSIG(child.status()) == SIGKILL,
             qPrintable(QStringLiteral("the restore was not killed: ") + testsupport::describe(outcome)));

    const QByteArray after = folder.bytes();
    QVERIFY2(after == folder.before || after == folder.copy,
             qPrintable(QStringLiteral("torn: ") + firstDifference(after, folder.copy) + QStringLiteral("; ")
                        + firstDifference(after, folder.before)));
    struct stat now = {};
    QVERIFY(::stat(Save.toLocal8Bit().constData(), &now) == 0);
    QCOMPARE(now.st_mode, before.st_mode);
    QCOMPARE(now.st_uid, before.st_uid);
    QCOMPARE(now.st_gid, before.st_gid);
    if (after == folder.copy) {
        bool kept = false;
        for (const QString &copy : folder.copies())
            kept = kept || readFile(copy) == folder.before;
        QVERIFY2(kept, "the file was restored without a copy of what it held");
    }

    // What the killed run left beside the slot file goes with the next restore.
    if (after == folder.copy)
        writeFile(Save, folder.before);
    QCOMPARE(folder.restore(), QString());
    QCOMPARE(folder.bytes(), folder.copy);
    QCOMPARE(QDir(folder.game.path()).entryList(QDir::Files | QDir::Hidden), QStringList{Save});
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
