// The editor when the system fails it: libfiu's POSIX wrappers (the test
// runs under `fiu-run -x`) make one chosen call fail during one user action:
// an open, pread or pwrite of the save file, or a step of the copy the first
// save makes. Each failure must end in the error box, the program must go
// on, and the file must keep its length and every byte outside the fields
// already written. A save killed in the middle of its writes leaves the copy.

// lib
#include "boxwatcher.h"
#include "editorfixture.h"
#include "savefixture.h"

// Qt
#include <QThreadPool>
#include <QtTest>

// libfiu: the real declarations, not the no-op macros
#define FIU_ENABLE 1
#include <fiu-control.h>
#include <fiu.h>

// Std
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

// POSIX
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixture;

namespace {

constexpr const char *Open = "posix/io/oc/open";
constexpr const char *Pread = "posix/io/rw/pread";
constexpr const char *Pwrite = "posix/io/rw/pwrite";
// These two shorten a transfer instead of failing it.
constexpr const char *ShortPread = "posix/io/rw/pread/reduce";
constexpr const char *ShortPwrite = "posix/io/rw/pwrite/reduce";
// The copy's calls: reads of the slot file, writes of the copy, flushes
// of files and folders, the rename into place, closes.
constexpr const char *Read = "posix/io/rw/read";
constexpr const char *Write = "posix/io/rw/write";
constexpr const char *Fsync = "posix/io/sync/fsync";
constexpr const char *Fdatasync = "posix/io/sync/fdatasync";
constexpr const char *Rename = "posix/io/dir/rename";
constexpr const char *Close = "posix/io/oc/close";
// libfiu has no wrapper for mkdir; the one below is this test's own point.
constexpr const char *Mkdir = "velmora-test/mkdir";

// The at-th call of the failure point (from 1; 0: every call; below 0:
// none, only counted) fails with errno err.
struct Fault
{
    const char *point = nullptr;
    int at = 0;
    int err = 0;
};
using Faults = QList<Fault>;

// The save's fields in the order it writes them.
constexpr const char *WriteOrder[42] = {
    "UROVEN", "ATAKA",  "BRONYA", "ZOU",    "ZOO",    "ZOYA",   "ZOH",    "OHAR",   "ONAV",   "Edit4",  "Edit5",
    "Edit6",  "Edit7",  "Edit8",  "Edit9",  "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15", "Edit16",
    "Edit17", "Edit18", "Edit19", "Edit20", "Edit21", "Edit22", "Edit23", "Edit24", "Edit25", "Edit26", "LOV",
    "HAR",    "SIL",    "VIN",    "ZOLOTO", "Edit1",  "Edit3",  "Edit2",  "Edit35", "Edit36",
};

// What libfiu's callback reads; it runs inside every wrapped call of any
// thread while a point is enabled.
struct Armed
{
    Fault fault;
    std::atomic<int> calls{0};
    std::atomic<int> injected{0};
};
std::array<Armed, 3> armed;
std::atomic<int> armedCount{0};
std::thread::id guiThread;

int decide(const char *name, int *, void **, unsigned int *)
{
    // Only the handlers' own calls count; Qt's other threads go untouched.
    if (std::this_thread::get_id() != guiThread)
        return 0;
    for (int i = 0; i < armedCount; ++i) {
        Armed &a = armed[static_cast<std::size_t>(i)];
        if (std::strcmp(a.fault.point, name) != 0)
            continue;
        const int n = ++a.calls;
        if (a.fault.at < 0 || (a.fault.at > 0 && n != a.fault.at))
            return 0;
        ++a.injected;
        // The reduce wrapper cuts a transfer by random() % count bytes, and
        // glibc's first random() after srandom(1) is odd: a word's two bytes
        // become one, a single byte stays whole.
        if (a.fault.err == 0)
            srandom(1);
        return 1;
    }
    return 0;
}

// Enables the faults for one user action; they are disabled again when it
// goes, before the test reads the file itself.
class Injection
{
public:
    explicit Injection(const Faults &faults)
    {
        Q_ASSERT(faults.size() <= qsizetype(armed.size()));
        armedCount = 0;
        for (const Fault &fault : faults) {
            Armed &a = armed[static_cast<std::size_t>(armedCount.load())];
            a.fault = fault;
            a.calls = 0;
            a.injected = 0;
            ++armedCount;
            void *info = reinterpret_cast<void *>(static_cast<std::intptr_t>(fault.err ? fault.err : 1));
            m_enabled = fiu_enable_external(fault.point, 1, info, 0, decide) == 0 && m_enabled;
        }
    }
    ~Injection() { disarm(); }
    Injection(const Injection &) = delete;
    Injection &operator=(const Injection &) = delete;

    void disarm()
    {
        if (armedCount == 0)
            return;
        for (int i = 0; i < armedCount; ++i)
            fiu_disable(armed[static_cast<std::size_t>(i)].fault.point);
        m_count = armedCount.exchange(0);
    }

    [[nodiscard]] bool enabled() const { return m_enabled; }
    // Calls of the i-th fault's point made by the action.
    [[nodiscard]] static int calls(int i) { return armed[static_cast<std::size_t>(i)].calls; }
    // Whether every fault that was meant to strike did so.
    [[nodiscard]] bool allStruck() const
    {
        for (int i = 0; i < m_count; ++i) {
            const Armed &a = armed[static_cast<std::size_t>(i)];
            if (a.fault.at >= 0 && a.injected == 0)
                return false;
        }
        return true;
    }

private:
    bool m_enabled = true;
    int m_count = 0;
};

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

} // namespace

// Stands in front of the C library's mkdir (the program's own calls bind to
// it at link time) and fails where the test's point says so.
extern "C" int mkdir(const char *path, mode_t mode) noexcept
{
    using Real = int (*)(const char *, mode_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "mkdir"));
    if (fiu_fail(Mkdir)) {
        errno = static_cast<int>(reinterpret_cast<std::intptr_t>(fiu_failinfo()));
        return -1;
    }
    return real(path, mode);
}

Q_DECLARE_METATYPE(Fault)

class TestFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorFixture> f;

    QString saveWith(const QString &name, const QByteArray &bytes) { return f->saveWith(name, bytes); }
    QList<bool> membersEnabled() const { return f->membersEnabled(); }
    static QList<bool> firstEnabled(int n) { return EditorFixture::firstEnabled(n); }
    QStringList editTexts() const
    {
        QStringList texts;
        for (const Field &field : Fields)
            texts << f->edit(field.edit)->text();
        return texts;
    }
    static QStringList valuesOf(const QByteArray &bytes, int member)
    {
        QStringList texts;
        for (const Field &field : Fields)
            texts << QString::number(valueAt(bytes, member, field));
        return texts;
    }
    static void verifyErrorBox(const BoxWatcher &boxes, const QString &message)
    {
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, message);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("Velmora"));
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes.seen[0].buttons, QStringList{QStringLiteral("OK")});
    }
    QString backupFolder() const { return f->gamePath(QStringLiteral("velmora-backup")); }
    QStringList copies() const
    {
        return QDir(backupFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // A copy of the slot file named by the time it was made.
    static QString copyPattern(const QString &save)
    {
        return QRegularExpression::escape(save) + QStringLiteral("\\.\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d");
    }
    // The one copy of the slot file holds the file as it was before the run.
    void verifyOneCopy(const QString &save, const QByteArray &before)
    {
        const QStringList made = copies();
        QCOMPARE(made.size(), 1);
        QVERIFY2(QRegularExpression(QLatin1Char('^') + copyPattern(save) + QLatin1Char('$')).match(made[0]).hasMatch(),
                 qPrintable(made[0]));
        const QString difference = firstDifference(readFile(backupFolder() + QLatin1Char('/') + made[0]), before);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("the copy: ") + difference));
    }
    // A party of six in the slot file, the member shown and a new value typed
    // into every edit: the file's bytes, and the bytes a complete save leaves.
    std::pair<QByteArray, QByteArray> openWithNewValues(const QString &save, int member, quint32 seed = 7)
    {
        QByteArray bytes = saveBytes(FullSize, seed);
        putByte(bytes, PartySize, 6);
        f->open(saveWith(save, bytes));
        f->click(f->member(member));
        return {bytes, f->typeNewValues(bytes, member)};
    }
    // Runs the user's action with the faults armed; every one of them must
    // strike.
    static void runWithFaults(const Faults &faults, const std::function<void()> &action)
    {
        Injection inject(faults);
        QVERIFY(inject.enabled());
        action();
        inject.disarm();
        QVERIFY2(inject.allStruck(), "the action never made the call meant to fail");
    }
    void verifyFile(const QString &save, const QByteArray &expected)
    {
        const QByteArray after = readFile(f->gamePath(save));
        QCOMPARE(after.size(), expected.size());
        const QString difference = firstDifference(after, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY2(descriptorsOn(f->gamePath(save)) == 0, "the save file was left open");
    }

private slots:
    void initTestCase()
    {
        guiThread = std::this_thread::get_id();
        QCOMPARE(fiu_init(0), 0);
        Injection probe({{Open, 1, EXDEV}});
        QVERIFY(probe.enabled());
        errno = 0;
        const int fd = ::open("/dev/null", O_RDONLY);
        const int err = errno;
        probe.disarm();
        if (fd >= 0)
            ::close(fd);
        QVERIFY2(fd < 0 && err == EXDEV, "open() is not wrapped: the test must run under fiu-run -x");
    }

    void init() { f = std::make_unique<EditorFixture>(); }
    void cleanup() { f.reset(); }

    void activationFailure_data()
    {
        QTest::addColumn<Faults>("faults");
        QTest::addColumn<QString>("message");
        QTest::newRow("open denied") << Faults{{Open, 1, EACCES}} << "File access denied.";
        QTest::newRow("open I/O error") << Faults{{Open, 1, EIO}} << "I/O error 5.";
        QTest::newRow("no descriptor left") << Faults{{Open, 1, EMFILE}} << "Too many open files.";
        QTest::newRow("PartySize read I/O error") << Faults{{Pread, 1, EIO}} << "I/O error 5.";
    }
    void activationFailure()
    {
        QFETCH(Faults, faults);
        QFETCH(QString, message);

        QByteArray pair = saveBytes();
        putByte(pair, PartySize, 2);
        f->open(saveWith(QStringLiteral("konung3.sa1"), pair));
        QCOMPARE(membersEnabled(), firstEnabled(2));

        QByteArray bytes = saveBytes(FullSize, 11);
        putByte(bytes, PartySize, 5);
        const QString save = saveWith(QStringLiteral("konung3.sa4"), bytes);
        BoxWatcher boxes;
        runWithFaults(faults, [&] { f->open(save); });
        if (QTest::currentTestFailed())
            return;
        verifyErrorBox(boxes, message);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(membersEnabled(), firstEnabled(2)); // stopped before the party size was taken
        verifyFile(save, bytes);
        if (QTest::currentTestFailed())
            return;

        // The program goes on: the same activation now succeeds.
        f->open(save);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(membersEnabled(), firstEnabled(5));
        QVERIFY(f->form->isVisible());
    }

    void showFailure_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<Faults>("faults");
        QTest::addColumn<QString>("message");
        // Reads of a fighter: level first, then the item words, gold last;
        // the hero's HeroId comes right after his level.
        QTest::newRow("open denied") << 1 << Faults{{Open, 1, EACCES}} << "File access denied.";
        QTest::newRow("open I/O error") << 1 << Faults{{Open, 1, EIO}} << "I/O error 5.";
        QTest::newRow("no descriptor left") << 1 << Faults{{Open, 1, EMFILE}} << "Too many open files.";
        QTest::newRow("first read I/O error") << 3 << Faults{{Pread, 1, EIO}} << "I/O error 5.";
        QTest::newRow("HeroId read I/O error") << 0 << Faults{{Pread, 2, EIO}} << "I/O error 5.";
        QTest::newRow("last read of fighter 6 I/O error") << 5 << Faults{{Pread, 42, EIO}} << "I/O error 5.";
        QTest::newRow("item word cut short, then I/O error")
            << 2 << Faults{{ShortPread, 2, 0}, {Pread, 3, EIO}} << "I/O error 5.";
    }
    void showFailure()
    {
        QFETCH(int, member);
        QFETCH(Faults, faults);
        QFETCH(QString, message);

        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 6);
        putByte(bytes, 1136909, 2); // HeroId: "Василиса"
        const QString save = saveWith(QStringLiteral("konung3.sa2"), bytes);
        f->open(save);
        const int shown = member == 4 ? 3 : 4;
        f->click(f->member(shown));
        const QStringList before = editTexts();
        QCOMPARE(before, valuesOf(bytes, shown));
        const QString label = f->w<QLabel>("Label10")->text();

        BoxWatcher boxes;
        runWithFaults(faults, [&] { f->click(f->member(member)); });
        if (QTest::currentTestFailed())
            return;
        verifyErrorBox(boxes, message);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(editTexts(), before);
        QCOMPARE(f->w<QLabel>("Label10")->text(), label);
        QVERIFY(f->member(member)->isChecked());
        verifyFile(save, bytes);
        if (QTest::currentTestFailed())
            return;

        // The program goes on: choosing the member again shows it.
        f->click(f->member(shown));
        f->click(f->member(member));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(editTexts(), valuesOf(bytes, member));
        QCOMPARE(f->w<QLabel>("Label10")->text(),
                 member == 0 ? QStringLiteral("Василиса") : QStringLiteral("Боец %1").arg(member + 1));
    }

    void saveFailure_data()
    {
        QTest::addColumn<Faults>("faults");
        QTest::addColumn<int>("written");  // leading fields of the write order that hold new values
        QTest::addColumn<bool>("lowByte"); // and the low byte of the next one
        QTest::addColumn<QString>("message");
        // Every field is read back before any is written: 42 reads, then
        // one write per field.
        QTest::newRow("open denied") << Faults{{Open, 1, EACCES}} << 0 << false << "File access denied.";
        QTest::newRow("open I/O error") << Faults{{Open, 1, EIO}} << 0 << false << "I/O error 5.";
        QTest::newRow("no descriptor left") << Faults{{Open, 1, EMFILE}} << 0 << false << "Too many open files.";
        QTest::newRow("first read I/O error") << Faults{{Pread, 1, EIO}} << 0 << false << "I/O error 5.";
        QTest::newRow("last read I/O error") << Faults{{Pread, 42, EIO}} << 0 << false << "I/O error 5.";
        QTest::newRow("disk full at the first write") << Faults{{Pwrite, 1, ENOSPC}} << 0 << false << "Disk full.";
        QTest::newRow("disk full at Edit4") << Faults{{Pwrite, 10, ENOSPC}} << 9 << false << "Disk full.";
        QTest::newRow("I/O error at Edit4") << Faults{{Pwrite, 10, EIO}} << 9 << false << "I/O error 5.";
        QTest::newRow("quota exceeded at gold") << Faults{{Pwrite, 37, EDQUOT}} << 36 << false << "Disk full.";
        QTest::newRow("disk full at the last item") << Faults{{Pwrite, 42, ENOSPC}} << 41 << false << "Disk full.";
        QTest::newRow("gold cut short, then disk full")
            << Faults{{ShortPwrite, 37, 0}, {Pwrite, 38, ENOSPC}} << 36 << true << "Disk full.";
    }
    void saveFailure()
    {
        QFETCH(Faults, faults);
        QFETCH(int, written);
        QFETCH(bool, lowByte);
        QFETCH(QString, message);

        const int member = 2;
        const QString save = QStringLiteral("konung3.sa5");
        const auto [bytes, allNew] = openWithNewValues(save, member);
        const QStringList typed = editTexts();

        BoxWatcher boxes;
        runWithFaults(faults, [&] { f->click(f->w("Button1")); });
        if (QTest::currentTestFailed())
            return;
        verifyErrorBox(boxes, message);
        if (QTest::currentTestFailed())
            return;
        QByteArray expected = bytes;
        for (int i = 0; i < written; ++i)
            putValue(expected, member, field(WriteOrder[i]), valueAt(allNew, member, field(WriteOrder[i])));
        if (lowByte) {
            const qint64 at = base(member) + field(WriteOrder[written]).offset;
            putByte(expected, at, byteAt(allNew, at));
        }
        verifyFile(save, expected);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(editTexts(), typed);
        QVERIFY(f->member(member)->isChecked());

        // The program goes on: saving again writes all 42 fields.
        f->click(f->w("Button1"));
        QCOMPARE(boxes.seen.size(), 1);
        verifyFile(save, allNew);
        QVERIFY(f->form->isVisible());
    }

    void shortReadsAreCompleted()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 6);
        const QString save = saveWith(QStringLiteral("konung3.sa6"), bytes);
        f->open(save);
        BoxWatcher boxes;
        {
            Injection inject({{ShortPread, 0, 0}, {Pread, -1, 0}});
            f->click(f->member(4));
            inject.disarm();
            QVERIFY2(Injection::calls(1) > 42, "no read of a word was cut short");
        }
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(editTexts(), valuesOf(bytes, 4));
    }

    void shortWritesAreCompleted()
    {
        QByteArray bytes = saveBytes();
        putByte(bytes, PartySize, 6);
        const QString save = saveWith(QStringLiteral("konung3.sa7"), bytes);
        f->open(save);
        f->click(f->member(5));
        const QByteArray allNew = f->typeNewValues(bytes, 5);
        BoxWatcher boxes;
        {
            Injection inject({{ShortPwrite, 0, 0}, {Pwrite, -1, 0}});
            f->click(f->w("Button1"));
            inject.disarm();
            QVERIFY2(Injection::calls(1) > 42, "no write of a word was cut short");
        }
        QVERIFY(boxes.seen.isEmpty());
        verifyFile(save, allNew);
    }

    void backupFailure_data()
    {
        QTest::addColumn<Faults>("faults");
        QTest::addColumn<QString>("message"); // empty: "Unable to write to <the copy>."
        // The first save in a new game folder, after its 42 reads: mkdir of
        // the folder, open "." and fsync it; open the slot file, open the
        // temporary; read the file and write the copy block by block; fsync
        // and close the copy; rename it; open the folder and fsync it; the
        // 42 pwrites; fdatasync of the slot file.
        const QString refused;
        QTest::newRow("folder creation denied") << Faults{{Mkdir, 1, EACCES}} << refused;
        QTest::newRow("no room for the folder") << Faults{{Mkdir, 1, ENOSPC}} << refused;
        QTest::newRow("new folder not flushed") << Faults{{Fsync, 1, EIO}} << refused;
        QTest::newRow("slot file not opened for the copy") << Faults{{Open, 3, EMFILE}} << refused;
        QTest::newRow("temporary not created") << Faults{{Open, 4, ENOSPC}} << refused;
        QTest::newRow("slot file read I/O error") << Faults{{Read, 1, EIO}} << refused;
        QTest::newRow("slot file read I/O error later") << Faults{{Read, 5, EIO}} << refused;
        QTest::newRow("disk full at the copy's first block") << Faults{{Write, 1, ENOSPC}} << refused;
        QTest::newRow("I/O error at a later block") << Faults{{Write, 4, EIO}} << refused;
        QTest::newRow("copy not flushed") << Faults{{Fsync, 2, EIO}} << refused;
        QTest::newRow("copy's close reports an error") << Faults{{Close, 2, EIO}} << refused;
        QTest::newRow("rename refused") << Faults{{Rename, 1, EIO}} << refused;
        QTest::newRow("folder not flushed after the rename") << Faults{{Fsync, 3, EIO}} << refused;
        QTest::newRow("data flush I/O error") << Faults{{Fdatasync, 1, EIO}} << "I/O error 5.";
        QTest::newRow("data flush disk full") << Faults{{Fdatasync, 1, ENOSPC}} << "Disk full.";
    }
    void backupFailure()
    {
        QFETCH(Faults, faults);
        QFETCH(QString, message);

        const int member = 2;
        const QString save = QStringLiteral("konung3.sa5");
        const auto [bytes, allNew] = openWithNewValues(save, member);

        BoxWatcher boxes;
        runWithFaults(faults, [&] { f->click(f->w("Button1")); });
        if (QTest::currentTestFailed())
            return;
        const bool flush = !message.isEmpty();
        if (!flush) {
            const QString folder = QFileInfo(f->game.path()).canonicalFilePath() + QStringLiteral("/velmora-backup/");
            QCOMPARE(boxes.seen.size(), 1);
            const QRegularExpression shown(QStringLiteral("^Unable to write to ") + QRegularExpression::escape(folder)
                                           + copyPattern(save) + QStringLiteral("\\.$"));
            QVERIFY2(shown.match(boxes.seen[0].text).hasMatch(), qPrintable(boxes.seen[0].text));
            message = boxes.seen[0].text;
        }
        verifyErrorBox(boxes, message);
        if (QTest::currentTestFailed())
            return;
        if (flush) {
            // The flush comes after the writes: the file holds them, and the
            // copy the state before.
            verifyFile(save, allNew);
            verifyOneCopy(save, bytes);
        } else {
            verifyFile(save, bytes);
            QVERIFY2(copies().isEmpty(), qPrintable(QStringLiteral("left behind: ") + copies().join(u' ')));
        }
        if (QTest::currentTestFailed())
            return;

        // The program goes on: the next click copies, if it has not, and saves.
        f->click(f->w("Button1"));
        QCOMPARE(boxes.seen.size(), 1);
        verifyFile(save, allNew);
        verifyOneCopy(save, bytes);
        QVERIFY(f->form->isVisible());
    }

    // The program killed in the middle of a save's writes, in a child
    // process whose 20th positioned write is replaced by SIGKILL: the member
    // is half written, and the copy holds the file as it was.
    void killedInTheMiddleOfTheWrites()
    {
        const int member = 4;
        const QString save = QStringLiteral("konung3.sa8");
        const auto [bytes, allNew] = openWithNewValues(save, member, 13);

        // No thread of Qt's pool may be left for the child to wait on.
        QThreadPool::globalInstance()->waitForDone();
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::alarm(60);
            fiu_enable_external(Pwrite, 1, nullptr, 0, [](const char *, int *, void **, unsigned int *) {
                static int writes = 0;
                if (++writes == 20)
                    ::raise(SIGKILL);
                return 0;
            });
            f->click(f->w("Button1"));
            ::_exit(0); // the save ran to its end
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                 qPrintable(QStringLiteral("the child was not killed in the save: status %1").arg(status)));

        QByteArray halfWritten = bytes;
        for (int i = 0; i < 19; ++i)
            putValue(halfWritten, member, field(WriteOrder[i]), valueAt(allNew, member, field(WriteOrder[i])));
        verifyFile(save, halfWritten);
        verifyOneCopy(save, bytes);
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
