// lib
#include "files.h"
#include "savefixture.h"
#include "saveslots.h"
#include "unprivileged.h"

// Qt
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

// Std
#include <set>

// POSIX
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace savegame;
using testsupport::byteAt;
using testsupport::modeOf;
using testsupport::readFile;
using testsupport::wordAt;

namespace {

// Runs the demo tool as a separate process and checks the folder it leaves behind: its files and
// modes, which slots can be edited, the values stored in them, the catalog and the command line.
// Most tests let runTool fill a temporary folder, take the slots found from presentSlots and read
// the bytes back. What depends on file permissions goes through the child jobs RunTool and Probes,
// which work in the child's current folder and report through one integer. The position of a name
// in SlotNames is its slot number everywhere: in the probe bits, in the catalog fields and in the
// calls to the save code.
const QStringList SlotNames{"konung3.sa0", "konung3.sa1", "konung3.sa2", "konung3.sa3", "konung3.sa4", "konung3.sa5",
                            "konung3.sa6", "konung3.sa7", "konung3.sa8", "konung3.sa9", "konung3.saa"};

// Windows-1251 read by Qt's converter (the tool writes through iconv); a
// null string unless it is printable ASCII and the Russian alphabet.
QString fromCp1251(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    // The decoder converts only when its result becomes a QString, so the type is spelled out
    // here; with auto, hasError below would be asked before anything was decoded.
    const QString text = decoder(bytes);
    // Ё and ё are listed by themselves because Unicode puts them outside the range А-я. The star
    // lets an empty field match.
    static const QRegularExpression russian(QStringLiteral("^[\\x{20}-\\x{7E}А-яЁё]*$"));
    if (!decoder.isValid() || decoder.hasError() || !russian.match(text).hasMatch())
        return {};
    // Null is kept for failure, so an empty field has to come back as an empty string that is not
    // null.
    return text.isNull() ? QStringLiteral("") : text;
}

// The folder as file name -> (mode, contents).
QMap<QString, QPair<mode_t, QByteArray>> snapshot(const QString &dir)
{
    // QMap sorts by file name, so two snapshots compare equal whatever order the file system lists
    // the entries in.
    QMap<QString, QPair<mode_t, QByteArray>> files;
    for (const QFileInfo &info : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        files.insert(info.fileName(), {modeOf(info.filePath()), readFile(info.filePath())});
    return files;
}

// Returns an empty string when both folders hold the same, otherwise the first difference found,
// worded for a failure message.
QString compareFolders(const QString &a, const QString &b)
{
    const auto left = snapshot(a);
    const auto right = snapshot(b);
    if (left.keys() != right.keys())
        return "different files: " + left.keys().join(' ') + " / " + right.keys().join(' ');
    for (auto it = left.begin(); it != left.end(); ++it) {
        // Through the iterator, first and second are the mode and the contents of the pair; the
        // file name is it.key(). The key is sure to be in the right map, because the name lists
        // were found equal above.
        if (it->first != right[it.key()].first)
            return it.key() + ": different modes";
        if (it->second != right[it.key()].second)
            return it.key() + ": different contents";
    }
    return {};
}

// Runs the program given on the folder "game": its exit status.
const testsupport::ChildJob RunTool("run tool", [](const testsupport::JobArguments &arguments) {
    const QByteArray tool = arguments.bytes(0);
    // Its child does nothing but start the tool.
    const pid_t pid = ::fork();
    // The tool gets "game" as a relative path, so the job must run in the folder that holds it. If
    // execl returns, the start failed: _exit then ends the copy without flushing buffers or
    // running exit handlers inherited from the test, and 127 reports it as a shell would.
    if (pid == 0) {
        ::execl(tool.constData(), tool.constData(), "game", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // -1 cannot be mistaken for the tool's own status, which lies between 0 and 255.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    // Death by a signal is never 0 either: signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
});

// The slots available in the child's folder, one bit each.
const testsupport::ChildJob Probes("probes", [](const testsupport::JobArguments &) {
    int available = 0;
    // Slot n sets bit n, so slots 0 and 2 alone give 1 + 4 = 5. Eleven slots need 11 bits, which
    // an int holds.
    for (SaveSlot slot = 0; slot < 11; ++slot)
        available |= probeSlot(slot).has_value() ? 1 << slot : 0;
    return available;
});

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase before the others,
// and commandLine once for each row of commandLine_data.
class TestDemo : public QObject
{
    Q_OBJECT

public:
    // Qt Test's main calls initMain before it creates the application object, so the check for a
    // child job comes ahead of every test function.
    static void initMain() { testsupport::runChildJobIfAsked<QCoreApplication>(); }

private slots:
    void initTestCase();
    void sameFolderEveryRun();
    void slotsAsTheGameLeavesThem();
    void membersWithinTheGamesRanges();
    void catalogNamesInTheGamesCodePage();
    void commandLine_data();
    void commandLine();

private:
    // Runs the tool on `dir`; an empty string when it succeeded.
    static QString runTool(const QString &dir);
    static QString runTool(const QTemporaryDir &dir);
    // The slot files the tool made in `dir`.
    static QStringList presentSlots(const QString &dir);
};

// Reports failure as text instead of through QVERIFY, which would only leave this helper and let
// the calling test go on. Callers check that the text is empty and print it if not.
QString TestDemo::runTool(const QString &dir)
{
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_DEMO_TOOL), {dir});
    // This is also false when the program could not be started; errorString tells that from a run
    // longer than 60 seconds.
    if (!tool.waitForFinished(60000))
        return QStringLiteral("the tool did not finish: ") + tool.errorString();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QStringLiteral("the tool failed with %1: %2")
            .arg(tool.exitCode())
            .arg(QString::fromLocal8Bit(tool.readAllStandardError()));
    return {};
}

QString TestDemo::runTool(const QTemporaryDir &dir)
{
    return dir.isValid() ? runTool(dir.path()) : QStringLiteral("no temporary folder: ") + dir.errorString();
}

// The names come back in slot order, as SlotNames has them, not in the order of the directory.
QStringList TestDemo::presentSlots(const QString &dir)
{
    QStringList present;
    for (const QString &name : SlotNames) {
        if (QFileInfo::exists(QDir(dir).filePath(name)))
            present << name;
    }
    return present;
}

void TestDemo::initTestCase()
{
    // A failure here makes Qt Test skip the remaining tests, so a missing tool is reported once
    // and not by each of them.
    QVERIFY2(QFileInfo(QStringLiteral(VELMORA_DEMO_TOOL)).isExecutable(), VELMORA_DEMO_TOOL);
}

// Two runs give the same bytes and modes, also when a run writes over an
// earlier folder with its read-only slot and stale files. The second folder
// is written as an unprivileged user, for whom the read-only file really is
// read-only.
void TestDemo::sameFolderEveryRun()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    // QTemporaryDir creates its folder for the owner alone, so another user could not even enter
    // it without this.
    QVERIFY(testsupport::openToChildUser(second.path()));
    const QString game = second.filePath("game");
    QVERIFY(QDir().mkdir(game));
    QVERIFY(testsupport::giveToChildUser(game));

    // Stale read-only files where the tool puts its own, and where it puts none.
    for (const QString &name : SlotNames) {
        QFile stale(game + '/' + name);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
        stale.close();
        QVERIFY(testsupport::giveToChildUser(stale.fileName()));
        // The mode comes last: once it is 0444, an ordinary user could no longer open the file to
        // write the stale text.
        QVERIFY(::chmod(stale.fileName().toLocal8Bit().constData(), 0444) == 0);
    }

    // The unprivileged user may not reach the build tree (a checkout under
    // /root), so it runs a copy of the tool from the folder it works in.
    const QString tool = second.filePath("velmora-demo");
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_DEMO_TOOL), tool));
    // This is mode 0755. The copy still belongs to the user running the tests, so the child
    // depends on the bits for others to read and start it.
    QVERIFY(QFile::setPermissions(tool,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QByteArray toolPath = tool.toLocal8Bit();

    QString failure = runTool(first.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Run 0 meets the stale files made above, run 1 the tool's own earlier output with its
    // read-only slot.
    for (int run = 0; run < 2; ++run) {
        const testsupport::ChildOutcome outcome = testsupport::runUnprivileged(second.path(), RunTool, {toolPath});
        QVERIFY2(outcome.kind == testsupport::ChildOutcome::Returned && outcome.value == 0,
                 qPrintable(QStringLiteral("unprivileged run %1: %2").arg(run).arg(testsupport::describe(outcome))));
        // The lists of names must agree too, so a stale slot that the tool does not make has to be
        // gone by now.
        failure = compareFolders(first.path(), game);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The same rewrite as the user running the tests, over the first folder; "game" still holds
    // the result of the last unprivileged run.
    failure = runTool(first.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = compareFolders(first.path(), game);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Which slots are there, and which of them the program could edit.
void TestDemo::slotsAsTheGameLeavesThem()
{
    QTemporaryDir dir;
    const QString failure = runTool(dir);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const QStringList present = presentSlots(dir.path());
    QStringList readOnly;
    for (const QString &name : present) {
        const QString path = dir.filePath(name);
        QVERIFY2(QFileInfo(path).size() >= 1142038, qPrintable(name + " is too short for fighter 6"));
        // 0222 covers the write bits of owner, group and others: 0444 leaves 0 and counts as
        // read-only, 0644 leaves 0200 and does not.
        if ((modeOf(path) & 0222) == 0)
            readOnly << name;
        // When the tests run as root, a slot of mode 0644 would otherwise be closed to the child
        // for its owner, and would probe as not editable whatever the tool intended.
        QVERIFY2(testsupport::giveToChildUser(path), "cannot hand the slot to the unprivileged user");
    }
    // At least one of the eleven slots must be missing. Six is the least that can show the six
    // party sizes membersWithinTheGamesRanges asks for, since each slot holds one party.
    QVERIFY2(present.size() >= 6 && present.size() <= 10, qPrintable("slots present: " + present.join(' ')));
    QVERIFY2(readOnly.size() == 1, qPrintable("read-only slots: " + readOnly.join(' ')));

    QVERIFY(testsupport::openToChildUser(dir.path()));
    const testsupport::ChildOutcome probes = testsupport::runUnprivileged(dir.path(), Probes);
    QVERIFY2(probes.kind == testsupport::ChildOutcome::Returned, qPrintable(testsupport::describe(probes)));
    for (int slot = 0; slot < 11; ++slot) {
        const QString &name = SlotNames[slot];
        const bool editable = present.contains(name) && !readOnly.contains(name);
        // The masked value is the bit itself, 8 for slot 3, so it is turned into a bool before it
        // is compared. A missing slot and a read-only one must both have their bit clear.
        QVERIFY2(bool(probes.value & (1 << slot)) == editable, qPrintable(name + " probes wrongly"));
    }
}

// The values at the game's offsets lie where the game's own do.
void TestDemo::membersWithinTheGamesRanges()
{
    QTemporaryDir dir;
    const QString failure = runTool(dir);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    std::set<int> partySizes;
    std::set<int> heroIds;
    for (const QString &name : presentSlots(dir.path())) {
        const QByteArray bytes = readFile(dir.filePath(name));
        // The length is checked before any offset is read, and the party size below before it
        // bounds the loop over the members.
        QVERIFY2(bytes.size() >= testsupport::FullSize, qPrintable(name + " is too short"));
        const int partySize = byteAt(bytes, testsupport::PartySize);
        QVERIFY2(partySize >= 1 && partySize <= 6, qPrintable(name));
        partySizes.insert(partySize);
        heroIds.insert(byteAt(bytes, testsupport::HeroBase + testsupport::HeroIdOffset));
        for (int member = 0; member < partySize; ++member) {
            const qint64 base = testsupport::base(member);
            const QString who = QStringLiteral("%1 member %2: ").arg(name).arg(member);
            const int level = byteAt(bytes, base + 123);
            QVERIFY2(level >= 1 && level <= 30, qPrintable(who + "level " + QString::number(level)));
            QVERIFY2(wordAt(bytes, base + 0) < 60000, qPrintable(who + "gold"));
            for (const int attribute : {106, 107, 108, 109}) {
                const int value = byteAt(bytes, base + attribute);
                QVERIFY2(value >= 5 && value <= 40, qPrintable(who + "attribute " + QString::number(value)));
            }
            for (int skill = 54; skill <= 76; ++skill)
                QVERIFY2(byteAt(bytes, base + skill) <= 10, qPrintable(who + "skill"));
            for (const int item : {26, 30, 32, 46, 48})
                QVERIFY2(wordAt(bytes, base + item) < 1000, qPrintable(who + "item"));
        }
        // Bytes the editor never touches are not a blank page either.
        const QByteArray untouched = bytes.left(testsupport::PartySize);
        // The product is taken before the division, as 9 / 10 alone would be 0 in integers. Of
        // 1000 bytes, 899 zeros pass and 900 fail.
        QVERIFY2(untouched.count('\0') < untouched.size() * 9 / 10, qPrintable(name + " is mostly zeros"));
    }
    // The sets gather values over all slots, so every party size and every hero id must turn up in
    // at least one save, and no other value in any.
    QCOMPARE(partySizes, (std::set<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(heroIds, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

// The catalog: eleven 50-byte NUL-padded fields, then the line end; a
// Russian name in Windows-1251 for each slot there is.
void TestDemo::catalogNamesInTheGamesCodePage()
{
    QTemporaryDir dir;
    const QString failure = runTool(dir);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QStringList present = presentSlots(dir.path());
    QVERIFY(!present.isEmpty());

    const QByteArray catalog = readFile(dir.filePath("konung3.sav"));
    // Eleven fields of 50 bytes end at 550, so the line end takes bytes 550 and 551 and the file
    // has at least 552.
    QVERIFY2(catalog.size() >= 552 && catalog.mid(550, 2) == "\r\n", "the first line is not eleven fields");
    QSet<QString> names;
    for (int slot = 0; slot < 11; ++slot) {
        const QByteArray raw = catalog.mid(50 * slot, 50);
        const qsizetype nul = raw.indexOf('\0');
        // A name that fills all 50 bytes has no NUL. Otherwise everything from the first NUL on
        // must be NUL: after an 11-byte name, 50 - 11 = 39 of them.
        QVERIFY2(nul < 0 || raw.mid(nul).count('\0') == raw.size() - nul, "a field is not padded with NULs");

        const QByteArray stored
            = QByteArray::fromStdString(readCatalogNameFrom(dir.filePath("konung3.sav").toStdString(), slot));
        // Checks the program's own catalog reader against the field cut out by hand.
        QCOMPARE(stored, raw.left(nul < 0 ? raw.size() : nul));
        const QString name = fromCp1251(stored);
        // This holds for absent slots as well, whose field may be empty; only a slot that is
        // present needs a Cyrillic letter.
        QVERIFY2(!name.isNull(), qPrintable(QStringLiteral("slot %1: not Russian text").arg(slot)));
        if (present.contains(SlotNames[slot])) {
            QVERIFY2(name.contains(QRegularExpression(QStringLiteral("[А-яЁё]"))),
                     qPrintable(QStringLiteral("slot %1 has no Russian name: %2").arg(slot).arg(name)));
            names.insert(name);
        }
    }
    // A name used twice would enter the set once and leave it smaller than the list of slots.
    QCOMPARE(names.size(), present.size());
    QCOMPARE(fromCp1251(QByteArray::fromStdString(readCatalogNameFrom(dir.filePath("konung3.sav").toStdString(), 0))),
             QStringLiteral("Начало пути"));
    QVERIFY2(names.contains(QStringLiteral("Ёлки на болоте")), "Ё is not encoded as 0xA8");
    // The code page's own bytes for "Ёлки" and "ещё", as the game writes them.
    QCOMPARE(catalog.mid(50 * 5, 4), QByteArray("\xA8\xEB\xEA\xE8"));
    QVERIFY2(catalog.mid(50 * 9, 50).contains("\xE5\xF9\xB8"), "ё is not encoded as 0xB8");
}

// Help and mistakes print the usage and write nothing: an option, even a
// mistyped one, never becomes a folder of that name.
void TestDemo::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("usageOnStdout");
    // Everything the working folder must hold after the run. An empty list also means that the
    // usage text is expected.
    QTest::addColumn<QStringList>("made");

    QTest::newRow("--help") << QStringList{"--help"} << 0 << true << QStringList{};
    QTest::newRow("-h") << QStringList{"-h"} << 0 << true << QStringList{};
    QTest::newRow("no folder") << QStringList{} << 2 << false << QStringList{};
    QTest::newRow("two folders") << QStringList{"one", "two"} << 2 << false << QStringList{};
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << 2 << false << QStringList{};
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << false << QStringList{};
    // One argument that is empty, unlike the row with no arguments at all.
    QTest::newRow("empty name") << QStringList{""} << 2 << false << QStringList{};
    QTest::newRow("--help with a folder") << QStringList{"--help", "game"} << 2 << false << QStringList{};
    QTest::newRow("a folder named like an option after --")
        << QStringList{"--", "-game"} << 0 << false << QStringList{"-game"};
}

void TestDemo::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, usageOnStdout);
    QFETCH(QStringList, made);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess tool;
    // The run starts in an empty folder of its own, so anything a mistaken argument creates under
    // a relative name shows up in the listing below.
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(VELMORA_DEMO_TOOL), arguments);
    QVERIFY2(tool.waitForFinished(60000), qPrintable(tool.errorString()));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    const QByteArray out = tool.readAllStandardOutput();
    const QByteArray err = tool.readAllStandardError();
    QCOMPARE(tool.exitCode(), exitCode);
    if (made.isEmpty()) {
        const QByteArray usage = usageOnStdout ? out : err;
        QVERIFY2(usage.startsWith("usage: velmora-demo FOLDER\n"), usage.constData());
        // Help belongs on standard output and a mistake on standard error, with nothing on the
        // other stream.
        QVERIFY2((usageOnStdout ? err : out).isEmpty(), "output on the other stream too");
    }
    // Hidden entries are listed too, so a leftover dot file would fail the row.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), made);
    for (const QString &folder : made)
        QVERIFY2(QFileInfo::exists(dir.filePath(folder + "/konung3.sav")), qPrintable(folder + " holds no catalog"));
}

// Creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
